// Styles to Qt drawing tools.
#include "app/drawingStyles.h"

#include <QPaintEngine>
#include <QStringList>
#include <map>
#include <mutex>
#include <tuple>

#include "app/fillPatterns.h"
#include "net/imagePalette.h"
#include "station/fontTable.h"

namespace korval {

namespace {

// The three system faces the font table names without a typeface (DEFAULT,
// ALTERNATE, MONOSPACE), as the faces the font table's index gives them.
constexpr const char* systemFace = "DejaVu Sans";
constexpr const char* interfaceFace = "Liberation Sans";
constexpr const char* fixedFace = "Liberation Mono";

// Each typeface of the font table, then the free faces that stand for it in order
// of preference: the Liberation faces share their metrics, DejaVu comes close.
struct faceSubstitution {
    const char* face;
    const char* first;
    const char* second;
};
// Registered by installFontSubstitutions: Qt tries first, then second, when face is not installed.
constexpr faceSubstitution substitutions[] = {
    {"MS Serif", "Liberation Serif", "DejaVu Serif"},
    {"MS SansSerif", "Liberation Sans", "DejaVu Sans"},
    {"Arial", "Liberation Sans", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
    {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
    {"Liberation Sans", "DejaVu Sans", "DejaVu Sans"},
    {"Liberation Mono", "DejaVu Sans Mono", "DejaVu Sans Mono"},
};

// Indices 0 to 2 are the three system faces; any other index is looked up in the font table and
// its UTF-8 name converted.
QString faceOf(int32_t font) {
    switch (font) {
        case 0: return systemFace;
        case 1: return interfaceFace;
        case 2: return fixedFace;
        default: {
            const std::string_view face = fontTypeface(font);
            return QString::fromUtf8(face.data(), qsizetype(face.size()));
        }
    }
}

// A screen names few distinct styles and draws them thousands of times a frame:
// each tool is made once per thread and style (a QFont made anew also loses its
// font engine, a brush its pattern image and the raster engine's cached texture).
template <class Key, class Tool, class Make>
const Tool& cachedTool(std::map<Key, Tool>& cache, const Key& key, Make make) {
    // The tool is made only on a miss. The returned reference stays valid because std::map never
    // moves its elements on insertion and these caches never erase.
    auto found = cache.find(key);
    if (found == cache.end()) found = cache.emplace(key, make()).first;
    return found->second;
}

QPen makePen(const glineStyle& line) {
    static constexpr Qt::PenStyle kinds[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                             Qt::DashDotDotLine};
    // Pen kinds 1 to 5 give solid, dash, dot, dash-dot and dash-dot-dot; any other value draws
    // solid. Example: pen 3 gives index 2, DotLine. A width below 1 draws 1 pixel.
    const int kind = (line.pen >= 1 && line.pen <= 5) ? line.pen - 1 : 0;
    QPen pen(screenColour(line.colour), qMax(1, line.width), kinds[kind]);
    // Flat caps end a line at its end points, where Qt's default square caps would extend it by
    // half the width.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush makeBrush(const gfillStyle& fill) {
    switch (fill.kind) {
        case gfillKind::empty: return Qt::NoBrush;
        case gfillKind::solid: return QBrush(screenColour(fill.foreground));
        case gfillKind::fixedBrush: return fixedPattern(fill.pattern);
        case gfillKind::pattern:
            return twoColourPattern(fill.pattern, screenColour(fill.foreground), screenColour(fill.background));
    }
    // Reached only for a kind value outside the enumerators.
    return Qt::NoBrush;
}

QFont makeFont(const gtextStyle& style) {
    // call_once puts the substitutions in place before the first QFont is made, even when several
    // threads make their first font at once.
    static std::once_flag installed;
    std::call_once(installed, installFontSubstitutions);
    QFont font(faceOf(style.font));
    // Points to pixels at 96 per inch, rounded to nearest: size 10 gives (960 + 36) / 72 = 13
    // pixels; a size of 0 or less gives 1.
    font.setPixelSize(qMax(1, (style.size * 96 + 36) / 72));
    // Weight 1 is bold, 2 italic, 3 both; any other value is plain.
    font.setBold(style.weight == 1 || style.weight == 3);
    font.setItalic(style.weight == 2 || style.weight == 3);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace

uint32_t packedColour(const gcolour& colour) {
    // Red in bits 16 to 23, green 8 to 15, blue 0 to 7: (255, 0, 0) packs to 0xFF0000.
    return uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
}

QColor screenColour(const gcolour& colour) {
    // Colours are snapped to the nearest palette entry, so two close declared colours may draw
    // alike.
    const gpaletteColour entry = paletteColour(nearestPaletteIndex(colour.red, colour.green, colour.blue));
    return QColor(entry.red, entry.green, entry.blue);
}

const QPen& linePen(const std::optional<glineStyle>& line) {
    // Each thread has its own cache, so no lock is needed and no tool is shared between threads.
    thread_local const QPen unstyled(Qt::black, 1);
    thread_local std::map<std::tuple<int32_t, int32_t, uint32_t>, QPen> pens;
    if (!line) return unstyled;
    // The key holds the pen kind, width and packed colour, the fields makePen reads.
    const auto key = std::tuple(line->pen, line->width, packedColour(line->colour));
    return cachedTool(pens, key, [&] { return makePen(*line); });
}

QRectF boxInside(const QRect& box, const QPen& pen) {
    // An outline is centred on its path, so the rectangle shrinks by half the pen width on each
    // side, and the 1 drops the included right and bottom edges. Example: a 10 x 10 box at (0, 0)
    // with a 2-pixel pen gives (1, 1), 7 x 7.
    const double inset = pen.style() == Qt::NoPen ? 0 : pen.widthF() / 2.0;
    return QRectF(box.left() + inset, box.top() + inset, box.width() - 1 - 2 * inset,
                  box.height() - 1 - 2 * inset);
}

const QBrush& fillBrush(const std::optional<gfillStyle>& fill) {
    thread_local const QBrush empty(Qt::NoBrush);
    thread_local std::map<std::tuple<gfillKind, int32_t, uint32_t, uint32_t>, QBrush> brushes;
    if (!fill) return empty;
    // The key covers every field makeBrush reads.
    const auto key =
        std::tuple(fill->kind, fill->pattern, packedColour(fill->foreground), packedColour(fill->background));
    return cachedTool(brushes, key, [&] { return makeBrush(*fill); });
}

gtextStyle defaultTextStyle() { return gtextStyle{0, 0, 10, 0, gcolour{}}; }

const QFont& textFont(const gtextStyle& style) {
    thread_local std::map<std::tuple<int32_t, int32_t, int32_t>, QFont> fonts;
    // Colour and alignment stay out of the key: the QFont does not hold them.
    return cachedTool(fonts, std::tuple(style.font, style.weight, style.size), [&] { return makeFont(style); });
}

int textFlags(const gtextStyle& style) {
    static constexpr int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Alignment 0 is left, 1 centred, 2 right; any other value aligns left.
    const int alignment = (style.alignment >= 0 && style.alignment <= 2) ? style.alignment : 0;
    return horizontal[alignment] | Qt::AlignVCenter | Qt::TextSingleLine;
}

bool drawsPixelForPixel(const QPainter& painter) {
    const QPaintEngine* engine = painter.paintEngine();
    // Only the raster engine at a device pixel ratio of 1 qualifies; any other engine or a scaled
    // device draws out.
    if (!engine || engine->type() != QPaintEngine::Raster || painter.device()->devicePixelRatio() != 1) return false;
    const QTransform& t = painter.deviceTransform();
    // The transform may only translate, and by whole pixels: a shift of half a pixel would put
    // copied pixels between device pixels.
    return t.type() <= QTransform::TxTranslate && t.dx() == qRound(t.dx()) && t.dy() == qRound(t.dy());
}

void installFontSubstitutions() {
    for (const faceSubstitution& s : substitutions) {
        QFont::insertSubstitutions(s.face, QStringList{s.first, s.second});
    }
    // The system face gets a fallback too, as it has no row in the table.
    QFont::insertSubstitutions(systemFace, QStringList{"Liberation Sans"});
}

}  // namespace korval
