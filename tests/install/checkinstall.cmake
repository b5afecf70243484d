# Run by CTest: installs the build into PREFIX and checks what lands there.
foreach(variable BUILD_DIR PREFIX BINDIR LIBEXECDIR DATADIR ICON UNINSTALL)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "checkinstall.cmake needs -D${variable}=...")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

# Exactly these files: a library, header or test program installed by mistake shows up here as well.
set(applicationsDir "${DATADIR}/applications")
set(iconDir "${DATADIR}/icons/hicolor/scalable/apps")
set(reader "${LIBEXECDIR}/pelko/pelko-source-reader")
set(expected "${BINDIR}/pelko" "${BINDIR}/tallysim" "${reader}" "${applicationsDir}/pelko.desktop" "${iconDir}/pelko.svg")
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
    message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${ICON}" "${PREFIX}/${iconDir}/pelko.svg"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed icon is not the program's icon ${ICON}")
endif()

# The entry starts the installed program by its name and shows the installed icon; a desktop looks both up by name.
set(entry "${PREFIX}/${applicationsDir}/pelko.desktop")
file(STRINGS "${entry}" header LIMIT_COUNT 1)
file(STRINGS "${entry}" execLines REGEX "^Exec=")
file(STRINGS "${entry}" iconLines REGEX "^Icon=")
file(STRINGS "${entry}" typeLines REGEX "^Type=")
if(NOT header STREQUAL "[Desktop Entry]" OR NOT execLines STREQUAL "Exec=pelko" OR NOT iconLines STREQUAL "Icon=pelko"
   OR NOT typeLines STREQUAL "Type=Application")
    message(FATAL_ERROR "${entry} does not start pelko with its icon: ${header} ${typeLines} ${execLines} ${iconLines}")
endif()
find_program(validator desktop-file-validate)
if(validator)
    execute_process(COMMAND "${validator}" "${entry}" RESULT_VARIABLE result OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0 OR NOT output STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate ${entry}:\n${output}")
    endif()
endif()

# The installed programs run from there, with a home of their own so that no settings of the user are read.
set(home "${PREFIX}-home")
file(REMOVE_RECURSE "${home}")
file(MAKE_DIRECTORY "${home}")
set(environment --unset=PELKO_HOME --unset=DISPLAY --unset=WAYLAND_DISPLAY "HOME=${home}"
    "XDG_CONFIG_HOME=${home}/config" "XDG_DATA_HOME=${home}/data" QT_QPA_PLATFORM=offscreen)

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${PREFIX}/${BINDIR}/tallysim" --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 20)
if(NOT result EQUAL 0 OR NOT output MATCHES "--port")
    message(FATAL_ERROR "installed tallysim --help (${result}):\n${output}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${PREFIX}/${BINDIR}/pelko"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 20)
if(NOT result EQUAL 2 OR NOT output MATCHES "no unattended run was asked for")
    message(FATAL_ERROR "installed pelko without a display (${result}):\n${output}")
endif()
# The installed pelko finds the installed reader: the refusal of a data source no ODBC set-up knows comes from there.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "ODBCSYSINI=${home}" "ODBCINI=${home}/odbc.ini"
        "${PREFIX}/${BINDIR}/pelko" ODBC "Pelko No Such Source" LEDGERS "" "" 127.0.0.1 1 POSTSILENT
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output TIMEOUT 30)
if(NOT result EQUAL 2 OR NOT output MATCHES "Data source name not found")
    message(FATAL_ERROR "installed pelko reading an ODBC data source (${result}):\n${output}")
endif()
# The prefix is the test's own and writable, as a per-user install's ~/.local is: the installed pelko kept its files
# in the user's data folder all the same, and left nothing beside the installed programs to outlive their removal.
file(GLOB besidePrograms RELATIVE "${PREFIX}/${BINDIR}" "${PREFIX}/${BINDIR}/*")
list(SORT besidePrograms)
if(NOT besidePrograms STREQUAL "pelko;tallysim")
    message(FATAL_ERROR "the installed pelko wrote into ${PREFIX}/${BINDIR}: ${besidePrograms}")
endif()
if(NOT EXISTS "${home}/data/pelko/Pelko10Errors.txt")
    file(GLOB_RECURSE written LIST_DIRECTORIES false RELATIVE "${home}" "${home}/*")
    message(FATAL_ERROR "the installed pelko logged no error in its data folder ${home}/data/pelko: ${written}")
endif()

# The removal takes every installed file and the folders it emptied, down to the prefix's own bin, libexec and share.
execute_process(COMMAND bash "${UNINSTALL}" "${BUILD_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT left)
set(expectedLeft "${BINDIR}" "${DATADIR}" "${LIBEXECDIR}")
list(SORT expectedLeft)
if(NOT result EQUAL 0 OR NOT left STREQUAL expectedLeft)
    message(FATAL_ERROR "uninstall.sh (${result}) left in ${PREFIX}:\n  ${left}\nexpected:\n  ${expectedLeft}\n${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}" "${home}")
