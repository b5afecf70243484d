/*
 * Decodes UTF-8 bytes in one stateless pass, keeping any leading U+FEFF in the text.
 */
#include "platform/utf8text.h"

#include <QStringDecoder>

namespace platform {

QString utf8Text(QByteArrayView bytes)
{
    // ConvertInitialBom makes the decoder keep a leading byte-order mark as U+FEFF instead of
    // skipping it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace platform
