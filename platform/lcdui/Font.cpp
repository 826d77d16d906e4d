/*
 * Fonts keep the face, style and size they were asked for and copy ascent and height from the one
 * set of metrics the host text service gives; every width goes through measure to the same
 * service. The default font, the font cache and the service pointer all live in FontStatics,
 * reached through the runtime's static class, and the first two are made lazily. setTextService
 * must come before fonts are made, since a font made without it keeps zero metrics for good.
 */
#include "platform/lcdui/Font.h"

#include "classlib/lang/Integer.h"
#include "classlib/util/Hashtable.h"
#include "host/Text.h"
#include "runtime/Exceptions.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

namespace platform {

namespace {

using Font = javax_microedition_lcdui_Font;

// The font cache: a Hashtable of 4 buckets (threshold 3), made on first use,
// from an Integer of face | style | size to the font.
struct FontStatics {
    Font* m_defaultFont = nullptr;
    lib::java_util_Hashtable* m_fontCache = nullptr;
    // m_text is left out of the reference list because it points at a host object, not at a
    // runtime one.
    host::Text* m_text = nullptr;
    RT_REFERENCE_FIELDS(FontStatics, rt::NoReferenceBase, m_defaultFont, m_fontCache)
};

constexpr std::int32_t kFontCacheBuckets = 4;

FontStatics& statics() {
    return rt::getStaticClass().statics<FontStatics>();
}

} // namespace

javax_microedition_lcdui_Font::javax_microedition_lcdui_Font(std::int32_t face, std::int32_t style,
                                                             std::int32_t size)
    : Object(kClassId) {
    init(face, style, size);
}

std::int32_t javax_microedition_lcdui_Font::getSize() {
    return m_size;
}

std::int32_t javax_microedition_lcdui_Font::getHeight() {
    return m_height;
}

void javax_microedition_lcdui_Font::init(std::int32_t face, std::int32_t style, std::int32_t size) {
    host::Text* text = textService();
    if (!text)
        return;
    std::optional<host::FontMetrics> metrics = text->metrics();
    // With no metrics nothing is stored, not even face, style and size, so getSize and getFace
    // answer 0.
    if (!metrics)
        return;
    m_face = face;
    m_style = style;
    m_size = size;
    m_ascent = metrics->ascent;
    m_height = metrics->height;
}

std::int32_t javax_microedition_lcdui_Font::stringWidth(rt::String* text) {
    if (!text) {
        rt::reportNullPointer();
        return 0;
    }
    return measure(text, 0, text->length());
}

std::int32_t javax_microedition_lcdui_Font::substringWidth(rt::String* text, std::int32_t offset,
                                                           std::int32_t length) {
    if (!text) {
        rt::reportNullPointer();
        return 0;
    }
    // checkRange has already reported a bad range. measure takes an end rather than a length, so
    // offset 2 and length 3 measure units [2, 5).
    if (!rt::checkRange(rt::IndexKind::String, offset, length, text->length()))
        return 0;
    return measure(text, offset, offset + length);
}

std::int32_t javax_microedition_lcdui_Font::charWidth(char16_t character) {
    return measure(rt::make<rt::String>(&character, 1), 0, 1);
}

std::int32_t javax_microedition_lcdui_Font::charsWidth(rt::CharArray* data, std::int32_t offset,
                                                       std::int32_t length) {
    if (!data) {
        rt::reportNullPointer();
        return 0;
    }
    if (!rt::checkRange(rt::IndexKind::Array, offset, length, data->length()))
        return 0;
    // The chars are copied into a new string, so the measure starts at 0.
    rt::String* text = rt::make<rt::String>(data, offset, length);
    return measure(text, 0, text->length());
}

std::int32_t javax_microedition_lcdui_Font::measure(rt::String* text, std::int32_t begin, std::int32_t end) {
    host::Text* service = textService();
    // When begin > end the answer is 0 without asking the service. begin and end are not checked
    // against the length here, so callers check them first.
    if (!service || begin > end)
        return 0;
    return service->measure(
        text->view().substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

javax_microedition_lcdui_Font* javax_microedition_lcdui_Font::getDefaultFont() {
    FontStatics& fonts = statics();
    if (!fonts.m_defaultFont)
        fonts.m_defaultFont = rt::make<Font>(FACE_SYSTEM, STYLE_PLAIN, SIZE_MEDIUM);
    return fonts.m_defaultFont;
}

javax_microedition_lcdui_Font* javax_microedition_lcdui_Font::getFont(std::int32_t face, std::int32_t style,
                                                                      std::int32_t size) {
    lib::java_util_Hashtable* cache = fontCache();
    // The fields are ORed together, so face 0, style 1, size 2 and face 0, style 3, size 0 both
    // give 3 and share one entry. Its getters answer the triple that was asked for first.
    auto* key = rt::make<lib::java_lang_Integer>(face | style | size);
    if (auto* font = static_cast<Font*>(cache->get(key)))
        return font;
    Font* font = rt::make<Font>(face, style, size);
    (void)cache->put(key, font);
    return font;
}

lib::java_util_Hashtable* javax_microedition_lcdui_Font::fontCache() {
    FontStatics& fonts = statics();
    if (!fonts.m_fontCache)
        fonts.m_fontCache = rt::make<lib::java_util_Hashtable>(kFontCacheBuckets);
    return fonts.m_fontCache;
}

javax_microedition_lcdui_Font* javax_microedition_lcdui_Font::getFont(std::int32_t specifier) {
    if (specifier == FONT_STATIC_TEXT || specifier == FONT_INPUT_TEXT)
        return getDefaultFont();
    return rt::raise(rt::ClassId::java_lang_IllegalArgumentException);
}

void javax_microedition_lcdui_Font::setTextService(host::Text* text) {
    // The service is stored per runtime through statics; fonts made earlier keep the metrics they
    // read then.
    statics().m_text = text;
}

host::Text* javax_microedition_lcdui_Font::textService() {
    return statics().m_text;
}

} // namespace platform
