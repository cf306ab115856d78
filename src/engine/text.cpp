// Text layout for the rich-text renderer: glyph runs with inline "[spr_name]" sprites.
#include "engine/text.h"

#include "engine/assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace {

// One unit of a line: a glyph or an inline sprite, with its advance in unscaled pixels.
struct Token {
    char ch = 0;
    const Sprite* sprite = nullptr;
    double advance = 0;
    bool space() const { return !sprite && ch == ' '; }
};

std::vector<Token> tokenize(const Assets& assets, const Font& font, std::string_view line) {
    std::vector<Token> out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '[') {
            const auto close = line.find(']', i + 1);
            if (close != std::string_view::npos) {
                if (const Sprite* s = assets.sprite(line.substr(i + 1, close - i - 1))) {
                    out.push_back(Token{0, s, double(s->width)});
                    i = close;
                    continue;
                }
            }
        }
        if (const Glyph* g = font.glyph(line[i])) out.push_back(Token{line[i], nullptr, double(g->advance)});
    }
    return out;
}

double widthOf(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
    double w = 0;
    for (std::size_t i = from; i < to; ++i) w += tokens[i].advance;
    return w;
}

// Greedy word wrap: breaks at spaces (which are dropped at the break); a word wider than
// the wrap width stands alone on its line.
std::vector<std::vector<Token>> wrap(std::vector<Token> tokens, double wrapWidth) {
    std::vector<std::vector<Token>> lines;
    if (wrapWidth <= 0) {
        lines.push_back(std::move(tokens));
        return lines;
    }
    std::vector<Token> line;
    double lineW = 0;
    std::size_t i = 0;
    while (i < tokens.size()) {
        std::size_t spaceEnd = i;
        while (spaceEnd < tokens.size() && tokens[spaceEnd].space()) ++spaceEnd;
        std::size_t wordEnd = spaceEnd;
        while (wordEnd < tokens.size() && !tokens[wordEnd].space()) ++wordEnd;
        const double spaceW = widthOf(tokens, i, spaceEnd), wordW = widthOf(tokens, spaceEnd, wordEnd);
        if (!line.empty() && lineW + spaceW + wordW > wrapWidth && wordEnd > spaceEnd) {
            lines.push_back(std::move(line));
            line.clear();
            lineW = 0;
            i = spaceEnd; // the spaces at the break go
        }
        for (std::size_t k = i; k < wordEnd; ++k) line.push_back(tokens[k]);
        lineW += widthOf(tokens, i, wordEnd);
        i = wordEnd;
    }
    lines.push_back(std::move(line));
    return lines;
}

// The tokens and line widths of one text in one font at one wrap width. Laying out a label
// costs the lookups of its sprite tags and the allocations of its lines; labels are drawn
// every frame and change seldom, so the shapes are kept (per Assets, whose sprites and fonts
// they point into) and only the placing is done per call.
struct ShapedText {
    std::vector<std::vector<Token>> lines;
    std::vector<double> lineWidths; // unscaled
    double maxWidth = 0;
};

struct TextCacheKey {
    const Font* font;
    double wrapWidth;
    std::string_view text;
    bool operator==(const TextCacheKey&) const = default;
};

struct TextCacheHash {
    using is_transparent = void;
    std::size_t operator()(const TextCacheKey& k) const {
        std::size_t h = std::hash<std::string_view>{}(k.text);
        h ^= std::hash<const void*>{}(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h ^= std::hash<double>{}(k.wrapWidth) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        return h;
    }
};

ShapedText shape(const Assets& assets, const Font& font, std::string_view text, double wrapWidth) {
    ShapedText out;
    std::size_t start = 0;
    while (true) {
        const auto nl = text.find('\n', start);
        auto part =
            wrap(tokenize(assets, font, text.substr(start, nl == std::string_view::npos ? nl : nl - start)),
                 wrapWidth);
        for (auto& l : part) out.lines.push_back(std::move(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    for (const auto& l : out.lines) out.lineWidths.push_back(widthOf(l, 0, l.size()));
    out.maxWidth = *std::max_element(out.lineWidths.begin(), out.lineWidths.end());
    return out;
}

} // namespace

struct TextCache {
    static constexpr std::size_t kLimit = 2048; // texts kept before starting afresh
    struct Entry {
        std::string text; // the key's text points here
        ShapedText shaped;
        // The last placing of it: a label drawn where it was drawn before is not placed again.
        bool placedValid = false;
        double px = 0, py = 0, scale = 0;
        HAlign halign = HAlign::Left;
        VAlign valign = VAlign::Top;
        TextLayout placed;
    };
    std::unordered_map<TextCacheKey, std::unique_ptr<Entry>, TextCacheHash, std::equal_to<>> entries;

    // Labels are mostly drawn from the same string every frame: a slot by where the text lies
    // finds its entry without hashing the text (the text is still compared, as a string may
    // change in place).
    struct Recent {
        const char* data = nullptr;
        const Font* font = nullptr;
        double wrapWidth = 0;
        Entry* entry = nullptr;
    };
    static constexpr std::size_t kRecent = 64;
    std::array<Recent, kRecent> recent{};

    Entry& get(const Assets& assets, const Font& font, std::string_view text, double wrapWidth) {
        Recent& r = recent[(reinterpret_cast<std::uintptr_t>(text.data()) >> 3) % kRecent];
        if (r.entry && r.data == text.data() && r.font == &font && r.wrapWidth == wrapWidth &&
            r.entry->text == text)
            return *r.entry;
        Entry& e = find(assets, font, text, wrapWidth);
        r = Recent{text.data(), &font, wrapWidth, &e};
        return e;
    }

    Entry& find(const Assets& assets, const Font& font, std::string_view text, double wrapWidth) {
        if (auto it = entries.find(TextCacheKey{&font, wrapWidth, text}); it != entries.end())
            return *it->second;
        if (entries.size() >= kLimit) {
            entries.clear();
            recent.fill(Recent{});
        }
        auto entry = std::make_unique<Entry>();
        entry->text = std::string(text);
        entry->shaped = shape(assets, font, text, wrapWidth);
        const TextCacheKey key{&font, wrapWidth, entry->text};
        return *entries.emplace(key, std::move(entry)).first->second;
    }
};

TextCache& Assets::textCache() const {
    if (!textCache_) textCache_ = std::make_shared<TextCache>();
    return *textCache_;
}

namespace {
void place(const Font& font, const ShapedText& shaped, const TextStyle& style, double x, double y,
           TextLayout& out) {
    out.pieces.clear();
    const auto& lines = shaped.lines;
    const double s = style.scale, lh = font.lineHeight;
    out.lineWidths = shaped.lineWidths;
    out.width = shaped.maxWidth * s;
    out.height = double(lines.size()) * lh * s;
    double top = y;
    if (style.valign == VAlign::Middle) top = y - out.height / 2;
    else if (style.valign == VAlign::Bottom)
        top = y - out.height;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const double w = out.lineWidths[li] * s;
        double pen = x;
        if (style.halign == HAlign::Center) pen = x - w / 2;
        else if (style.halign == HAlign::Right)
            pen = x - w;
        const double lineTop = top + double(li) * lh * s;
        for (const Token& t : lines[li]) {
            if (t.sprite) {
                // An inline sprite sits centred on the line's height.
                const double dy = (lh - t.sprite->height) / 2;
                out.pieces.push_back(TextPiece{nullptr, 0, t.sprite, pen, lineTop + dy * s, s});
            } else {
                const Glyph& g = *font.glyph(t.ch);
                if (g.w > 0 && g.h > 0)
                    out.pieces.push_back(
                        TextPiece{&font, t.ch, nullptr, pen + g.xOffset * s, lineTop + g.yOffset * s, s});
            }
            pen += t.advance * s;
        }
    }
}
} // namespace

const TextLayout& layoutTextCached(const Assets& assets, std::string_view text, const TextStyle& style,
                                   double x, double y) {
    static const TextLayout kNothing;
    const Font* font = assets.font(style.font);
    if (!font) return kNothing;
    TextCache::Entry& e = assets.textCache().get(assets, *font, text, style.wrapWidth);
    if (!e.placedValid || e.px != x || e.py != y || e.scale != style.scale || e.halign != style.halign ||
        e.valign != style.valign) {
        place(*font, e.shaped, style, x, y, e.placed);
        e.placedValid = true;
        e.px = x, e.py = y, e.scale = style.scale, e.halign = style.halign, e.valign = style.valign;
    }
    return e.placed;
}

TextLayout layoutText(const Assets& assets, std::string_view text, const TextStyle& style, double x,
                      double y) {
    return layoutTextCached(assets, text, style, x, y);
}
