/*
 * Stores, writes, reads, flattens and converts path outlines held as a flat list of kinded points.
 * A cubic is three consecutive CurveTo points that start from the position of the point before
 * them, and a close point carries its sub-path's start. parse drives PathTextReader over SVG path
 * text and lowers every command to move, line, cubic and close, raising quadratics to cubics and
 * turning arcs into cubic pieces through appendSvgArc and appendArcCurves. appendText writes the
 * four kinds back as M, L, C and Z text, and flattened swaps each complete curve for line-to
 * points from flattenCurveInto before clean. toPainterPath and fromPainterPath map the same list
 * to and from Qt paths.
 */
#include "base/PathData.h"

#include "base/NumberText.h"

#include <QPainterPath>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

// The curve's start is not stored here; it is the position of whatever point precedes these three.
void TPathData::curveTo(TPointF c1, TPointF c2, TPointF end) {
    points.push_back({TPathKind::CurveTo, c1});
    points.push_back({TPathKind::CurveTo, c2});
    points.push_back({TPathKind::CurveTo, end});
}

namespace {

// Start of the sub-path that the point at index i belongs to.
TPointF subPathStart(const std::vector<TPathPoint>& pts, size_t end) {
    // Scans backwards over the indices before end and returns the first MoveTo found; with no
    // MoveTo before end the result is a default-constructed point.
    for (size_t i = end; i-- > 0;) {
        if (pts[i].kind == TPathKind::MoveTo)
            return pts[i].pt;
    }
    return {};
}

} // namespace

void TPathData::closePath() {
    // The close point records the sub-path start so code reading the list later can recover the
    // pen position after a close.
    points.push_back({TPathKind::Close, subPathStart(points, points.size())});
}

TPointF TPathData::lastPoint() const {
    if (points.empty())
        return {};
    // A close puts the pen back at the sub-path start, so that start is looked up again by
    // scanning back from the end.
    if (points.back().kind == TPathKind::Close)
        return subPathStart(points, points.size());
    return points.back().pt;
}

void TPathData::append(const TPathData& other) {
    points.insert(points.end(), other.points.begin(), other.points.end());
}

void TPathData::translate(TPointF d) {
    for (auto& p : points)
        p.pt += d;
}

std::string TPathData::toText() const {
    std::string s;
    appendText(s);
    return s;
}

void TPathData::appendText(std::string& s) const {
    // Estimates 36 chars per point for the coordinate pair, command letter and blank; growing to
    // at least double the capacity keeps repeated appends into one string amortised linear.
    const size_t needed = s.size() + points.size() * 36;
    if (s.capacity() < needed)
        s.reserve(std::max(needed, 2 * s.capacity())); // keep growth geometric
    // Room for two formatted coordinates and the comma between them, since formatFloatTo needs
    // kFloatTextBufSize chars per number.
    char buf[2 * kFloatTextBufSize + 2];
    // Builds one absolute "x,y" pair in buf and appends it in one step, in the 15-digit path
    // format without ".0".
    auto addPt = [&s, &buf](TPointF p) {
        char* e = formatFloatTo(buf, p.x, 15, false);
        *e++ = ',';
        e = formatFloatTo(e, p.y, 15, false);
        s.append(buf, size_t(e - buf));
    };
    for (size_t i = 0; i < points.size(); ++i) {
        const TPathPoint& p = points[i];
        switch (p.kind) {
        case TPathKind::MoveTo:
            s += 'M';
            addPt(p.pt);
            s += ' ';
            break;
        case TPathKind::LineTo:
            s += 'L';
            addPt(p.pt);
            s += ' ';
            break;
        case TPathKind::CurveTo:
            // Only three CurveTo points in a row make a C command; for M, CurveTo, CurveTo with
            // nothing after, the text is M followed by two L commands, each to that point's own
            // coordinates.
            if (i + 2 < points.size() && points[i + 1].kind == TPathKind::CurveTo &&
                points[i + 2].kind == TPathKind::CurveTo) {
                s += 'C';
                addPt(p.pt);
                s += ' ';
                addPt(points[i + 1].pt);
                s += ' ';
                addPt(points[i + 2].pt);
                s += ' ';
                // Skips the two points already written as part of this C.
                i += 2;
            } else {
                // An incomplete curve cannot be written as one; keep its end.
                s += 'L';
                addPt(p.pt);
                s += ' ';
            }
            break;
        case TPathKind::Close:
            // Close carries no coordinates in text; a reader returns to the sub-path start itself.
            s += "Z ";
            break;
        }
    }
}

namespace {

// Exactly rounded conversion of a decimal mantissa and exponent when both are
// small enough for one correctly rounded double operation; otherwise none.
bool fastDecimal(std::uint64_t mant, int exp10, bool neg, double& v) {
    // Every power of ten up to 1e22 and every integer up to 2^53 is exact in a double, so a single
    // multiply or divide is correctly rounded. For "12.5", mant 125 and exp10 -1 give 125 / 10 =
    // 12.5.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (mant > (std::uint64_t(1) << 53) || exp10 < -22 || exp10 > 22)
        return false;
    v = exp10 < 0 ? double(mant) / kPow10[-exp10] : double(mant) * kPow10[exp10];
    if (neg)
        v = -v;
    return true;
}

// Reads path text of 8-bit or 16-bit characters.
template <typename Char> class PathTextReader {
public:
    explicit PathTextReader(std::basic_string_view<Char> t) : text(t) {}

    // Blanks and commas are interchangeable separators, so "1,2" and "1 2" read the same and runs
    // of them are skipped.
    void skipSeparators() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == ',' || text[pos] == '\t' ||
                                     text[pos] == '\n' || text[pos] == '\r' || text[pos] == '\f'))
            ++pos;
    }
    bool atEnd() {
        skipSeparators();
        return pos >= text.size();
    }
    // A sign also starts a number, so "10-5" reads as 10 followed by -5 with no separator.
    bool nextIsNumber() {
        skipSeparators();
        if (pos >= text.size())
            return false;
        const char c = text[pos];
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    // Characters outside ASCII become '?', which no command accepts, so parseText fails on them.
    char takeChar() {
        const Char c = text[pos++];
        return c < 128 ? char(c) : '?';
    }

    bool number(double& v) {
        skipSeparators();
        const size_t start = pos;
        bool neg = false;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            neg = text[pos++] == '-';
        bool digits = false;
        std::uint64_t mant = 0;
        int sig = 0;   // significant digits taken into mant
        int exp10 = 0; // decimal exponent of mant
        bool exact = true;
        // Leading zeros add nothing to mant, though in the fraction they still lower exp10. Up to
        // 19 significant digits fit in the 64-bit mant; after that, integer digits raise exp10,
        // fraction digits are dropped, and the value is marked inexact so from_chars decides. For
        // "0.005" the zeros take exp10 to -2, then the 5 gives mant 5 and exp10 -3.
        auto takeDigit = [&](int d, bool fraction) {
            if (sig == 0 && d == 0) {
                exp10 -= fraction ? 1 : 0;
                return;
            }
            if (sig < 19) {
                mant = mant * 10 + std::uint64_t(d);
                ++sig;
                exp10 -= fraction ? 1 : 0;
            } else {
                exact = false; // more digits than the fast path holds
                exp10 += fraction ? 0 : 1;
            }
        };
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            takeDigit(int(text[pos++] - '0'), false);
            digits = true;
        }
        // The fraction ends at a second point, so ".5.5" reads as two numbers, .5 and .5.
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                takeDigit(int(text[pos++] - '0'), true);
                digits = true;
            }
        }
        // A bare sign or point is no number; pos has already moved past it, but every caller then
        // returns false.
        if (!digits)
            return false;
        // The exponent counts only when at least one digit follows the e and its optional sign;
        // otherwise pos stays on the "e", which parseText then meets as an unknown command.
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            size_t p = pos + 1;
            bool eneg = false;
            if (p < text.size() && (text[p] == '-' || text[p] == '+'))
                eneg = text[p++] == '-';
            if (p < text.size() && text[p] >= '0' && text[p] <= '9') {
                int e = 0;
                while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
                    // Digits past the cap are consumed but not added, so a long exponent cannot
                    // overflow e; such a value misses the fast path and goes to from_chars on the
                    // original text.
                    if (e < 100000)
                        e = e * 10 + int(text[p] - '0');
                    ++p;
                }
                exp10 += eneg ? -e : e;
                pos = p;
            }
        }
        if (exact && fastDecimal(mant, exp10, neg, v))
            return true;
        // Rare long or extreme numbers: the general conversion.
        std::string num;
        num.reserve(pos - start);
        for (size_t i = start; i < pos; ++i)
            num += char(text[i]);
        // std::from_chars refuses a leading '+', so it is removed; the copied text runs from the
        // sign to the end of the exponent, exactly as written.
        if (!num.empty() && num.front() == '+')
            num.erase(0, 1);
        auto res = std::from_chars(num.data(), num.data() + num.size(), v);
        // Text out of range for a double returns an error code and is refused, as is any
        // non-finite result.
        return res.ec == std::errc() && std::isfinite(v);
    }
    // An arc flag: a single '0' or '1', which may run into the next number.
    bool flag(bool& f) {
        // Only one character is taken, so "0150 20" reads large 0, sweep 1, then the numbers 50
        // and 20.
        skipSeparators();
        if (pos < text.size() && (text[pos] == '0' || text[pos] == '1')) {
            f = text[pos++] == '1';
            return true;
        }
        return false;
    }

private:
    std::basic_string_view<Char> text;
    size_t pos = 0;
};

// SVG's endpoint parameterisation of an elliptical arc turned into cubic pieces.
void appendSvgArc(TPathData& data, TPointF from, double rx, double ry, double phiDeg, bool large,
                  bool sweepFlag, TPointF to) {
    // Equal endpoints add nothing and a zero radius adds a straight line; negative radii count by
    // their size.
    if (from == to)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0) {
        data.lineTo(to);
        return;
    }
    // The half-difference of the endpoints is turned by -phi into the ellipse's own axes as (x1p,
    // y1p), where the centre can be solved for.
    const double phi = degToRad(std::fmod(phiDeg, 360.0));
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double dx2 = (double(from.x) - to.x) / 2;
    const double dy2 = (double(from.y) - to.y) / 2;
    const double x1p = c * dx2 + s * dy2;
    const double y1p = -s * dx2 + c * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    // A lambda above 1 means the radii are too small to join the endpoints; scaling both by
    // sqrt(lambda) makes the ellipse just reach them, so num falls to about zero and the centre
    // moves to the midpoint.
    if (lambda > 1) {
        const double k = std::sqrt(lambda);
        rx *= k;
        ry *= k;
    }
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // Rounding after that scaling can make num/den slightly negative, hence the clamp to zero; den
    // is zero only when x1p and y1p are both zero.
    double coef = den == 0.0 ? 0.0 : std::sqrt(std::max(0.0, num / den));
    // Of the two centres that fit, equal large and sweep flags select the one given by the negated
    // coefficient.
    if (large == sweepFlag)
        coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = c * cxp - s * cyp + (double(from.x) + to.x) / 2;
    const double cy = s * cxp + c * cyp + (double(from.y) + to.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        const double d = std::hypot(ux, uy) * std::hypot(vx, vy);
        if (d == 0.0)
            return 0.0;
        double a = std::acos(std::clamp((ux * vx + uy * vy) / d, -1.0, 1.0));
        if (ux * vy - uy * vx < 0)
            a = -a;
        return a;
    };
    // theta1 is the start angle and dtheta the signed sweep, both measured on the unit circle
    // after dividing by the radii; the sweep flag fixes the sign, adding or removing a full turn.
    const double theta1 = angle(1, 0, (x1p - cxp) / rx, (y1p - cyp) / ry);
    double dtheta = angle((x1p - cxp) / rx, (y1p - cyp) / ry, (-x1p - cxp) / rx, (-y1p - cyp) / ry);
    if (!sweepFlag && dtheta > 0)
        dtheta -= 2 * kPi;
    else if (sweepFlag && dtheta < 0)
        dtheta += 2 * kPi;
    // phi is passed as the turn of the ellipse's axes, and the centre is narrowed to float like
    // every stored point.
    appendArcCurves(data, {float(cx), float(cy)}, rx, ry, theta1, dtheta, phi);
    // The last piece ends on the computed ellipse; put it exactly on the target.
    if (!data.points.empty() && data.points.back().kind == TPathKind::CurveTo)
        data.points.back().pt = to;
}

} // namespace

template <typename Char> static bool parseText(TPathData& data, std::basic_string_view<Char> text) {
    std::vector<TPathPoint>& points = data.points;
    // Earlier content is dropped first, so on failure only the points read so far remain. The
    // reserve guesses one point for every 16 chars of text.
    points.clear();
    points.reserve(text.size() / 16);
    PathTextReader<Char> r(text);
    TPointF cur;         // current point
    TPointF start;       // start of the current sub-path
    TPointF lastCtrl;    // last cubic or quadratic control point, for S and T
    char prevCmd = '\0'; // upper-case letter of the previous command
    char cmd = '\0';
    // A command letter is read only when the next token is not a number; otherwise the previous
    // command repeats with new arguments, so "L1 2 3 4" gives two line-tos.
    while (!r.atEnd()) {
        if (!r.nextIsNumber()) {
            cmd = r.takeChar();
            // A NUL character also passes this test, because strchr finds the string's terminator;
            // the default case below refuses it.
            if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", cmd))
                return false;
        } else if (cmd == '\0' || cmd == 'Z' || cmd == 'z') {
            return false; // numbers without a command
        }
        // Lower case means relative; subtracting 32 maps 'a'..'z' to 'A'..'Z'.
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const char up = char(rel ? cmd - 32 : cmd);
        // Relative pairs are offsets from cur as it stood when the command began, because cur
        // changes only after all of a command's pairs are read; so all three points of a 'c' share
        // one origin.
        auto readPt = [&](TPointF& p) {
            double x = 0, y = 0;
            if (!r.number(x) || !r.number(y))
                return false;
            p = rel ? TPointF{float(cur.x + x), float(cur.y + y)} : TPointF{float(x), float(y)};
            return true;
        };
        switch (up) {
        case 'M': {
            TPointF p;
            if (!readPt(p))
                return false;
            data.moveTo(p);
            cur = start = p;
            // Further coordinate pairs are line-tos.
            cmd = rel ? 'l' : 'L';
            prevCmd = 'M';
            // continue skips the prevCmd update at the loop's end, which has already been set
            // here.
            continue;
        }
        case 'L': {
            TPointF p;
            if (!readPt(p))
                return false;
            data.lineTo(p);
            cur = p;
            break;
        }
        // H and V keep cur's other coordinate and leave lastCtrl alone; since prevCmd then becomes
        // H or V, a following S or T gets no reflection.
        case 'H': {
            double x = 0;
            if (!r.number(x))
                return false;
            cur = {float(rel ? cur.x + x : x), cur.y};
            data.lineTo(cur);
            break;
        }
        case 'V': {
            double y = 0;
            if (!r.number(y))
                return false;
            cur = {cur.x, float(rel ? cur.y + y : y)};
            data.lineTo(cur);
            break;
        }
        case 'C': {
            TPointF c1, c2, e;
            if (!readPt(c1) || !readPt(c2) || !readPt(e))
                return false;
            data.curveTo(c1, c2, e);
            lastCtrl = c2;
            cur = e;
            break;
        }
        case 'S': {
            TPointF c2, e;
            if (!readPt(c2) || !readPt(e))
                return false;
            // The first control is the previous second control mirrored through cur, but only
            // after C or S; for cur (10,0) and lastCtrl (8,2) it is (12,-2).
            const TPointF c1 = (prevCmd == 'C' || prevCmd == 'S') ? cur * 2.0f - lastCtrl : cur;
            data.curveTo(c1, c2, e);
            lastCtrl = c2;
            cur = e;
            break;
        }
        case 'Q':
        case 'T': {
            TPointF q, e;
            if (up == 'Q') {
                if (!readPt(q) || !readPt(e))
                    return false;
            } else {
                if (!readPt(e))
                    return false;
                q = (prevCmd == 'Q' || prevCmd == 'T') ? cur * 2.0f - lastCtrl : cur;
            }
            // The quadratic is raised to a cubic whose controls lie two thirds of the way from
            // each end towards q; cur (0,0), q (3,3), e (6,0) give (2,2) and (4,2). lastCtrl keeps
            // q itself, so a T mirrors the quadratic control.
            const TPointF c1 = cur + (q - cur) * (2.0f / 3.0f);
            const TPointF c2 = e + (q - e) * (2.0f / 3.0f);
            data.curveTo(c1, c2, e);
            lastCtrl = q;
            cur = e;
            break;
        }
        case 'A': {
            double rx = 0, ry = 0, phi = 0;
            bool large = false, sweep = false;
            TPointF e;
            if (!r.number(rx) || !r.number(ry) || !r.number(phi) || !r.flag(large) ||
                !r.flag(sweep) || !readPt(e))
                return false;
            // The arc starts at cur, and its end e has already been made absolute by readPt.
            appendSvgArc(data, cur, rx, ry, phi, large, sweep, e);
            cur = e;
            break;
        }
        case 'Z':
            data.closePath();
            // After Z the pen sits at the sub-path start, which the next command's relative
            // coordinates use.
            cur = start;
            break;
        default:
            return false;
        }
        prevCmd = up;
    }
    return true;
}

bool TPathData::parse(const QString& text) {
    // Views the QString's UTF-16 units in place, so the 16-bit reader parses them without
    // converting the text.
    return parseText(*this, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                size_t(text.size())));
}

bool TPathData::parse(std::string_view text) {
    return parseText(*this, text);
}

void flattenCurveInto(std::vector<TPathPoint>& out, TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                      float flatness) {
    // The length is estimated as the sum of chords between B(t) at t = 0, 1/6, 2/6, 3/6, 4/6 and
    // 1; a flatness below 0.05 is raised to 0.05.
    const double f = std::max(double(flatness), 0.05);
    static constexpr double ts[] = {0.0, 1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 1.0};
    double len = 0.0;
    TPointF prev = bezierPoint(p0, p1, p2, p3, 0.0);
    for (int i = 1; i < 6; ++i) {
        const TPointF q = bezierPoint(p0, p1, p2, p3, ts[i]);
        len += std::hypot(double(q.x) - prev.x, double(q.y) - prev.y);
        prev = q;
    }
    // NaN or infinite coordinates give a non-finite count, which becomes kMaxFlattenSegments, as
    // does any larger count. For length 10 and flatness 1, n is 10 and the points are B(0), B(1/9)
    // .. B(8/9) and p3.
    const double nd = std::round(len / f);
    const long n =
        std::isfinite(nd) ? long(std::min(nd, double(kMaxFlattenSegments))) : kMaxFlattenSegments;
    // With n at 2 or less the curve becomes one straight segment to p3.
    if (n > 2) {
        out.push_back({TPathKind::LineTo, bezierPoint(p0, p1, p2, p3, 0.0)});
        for (long k = 1; k <= n - 2; ++k)
            out.push_back(
                {TPathKind::LineTo, bezierPoint(p0, p1, p2, p3, double(k) / double(n - 1))});
        out.push_back({TPathKind::LineTo, p3});
    } else {
        out.push_back({TPathKind::LineTo, p3});
    }
}

TPathData TPathData::flattened(float flatness) const {
    TPathData res;
    res.points.reserve(points.size());
    // cur is where the next curve starts: the last point's position, or the sub-path start after a
    // close.
    TPointF cur;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPathPoint& p = points[i];
        if (p.kind == TPathKind::CurveTo) {
            if (i + 2 < points.size() && points[i + 1].kind == TPathKind::CurveTo &&
                points[i + 2].kind == TPathKind::CurveTo) {
                flattenCurveInto(res.points, cur, p.pt, points[i + 1].pt, points[i + 2].pt,
                                 flatness);
                cur = points[i + 2].pt;
                i += 2;
            } else {
                // A CurveTo not followed by two more becomes a line to its own point, the same as
                // in appendText.
                res.lineTo(p.pt);
                cur = p.pt;
            }
            continue;
        }
        res.points.push_back(p);
        cur = p.kind == TPathKind::Close ? subPathStart(points, i) : p.pt;
    }
    res.clean();
    return res;
}

void TPathData::clean() {
    size_t drop = 0;
    // Counts leading MoveTo points at exactly (0,0) that are directly followed by another MoveTo,
    // so "M0,0 M0,0 M5,5 L..." loses two points. The last point is never counted, so a lone M0,0
    // stays; -0.0f compares equal to 0.0f and is dropped too.
    while (drop + 1 < points.size() && points[drop].kind == TPathKind::MoveTo &&
           points[drop].pt.x == 0.0f && points[drop].pt.y == 0.0f &&
           points[drop + 1].kind == TPathKind::MoveTo)
        ++drop;
    if (drop > 0)
        points.erase(points.begin(), points.begin() + long(drop));
}

QPainterPath TPathData::toPainterPath() const {
    QPainterPath path;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPathPoint& p = points[i];
        switch (p.kind) {
        case TPathKind::MoveTo:
            path.moveTo(p.pt.x, p.pt.y);
            break;
        case TPathKind::LineTo:
            path.lineTo(p.pt.x, p.pt.y);
            break;
        case TPathKind::CurveTo:
            // Takes the next two points as the rest of the curve whatever their kinds; only a
            // CurveTo with fewer than two points after it becomes a line.
            if (i + 2 < points.size()) {
                path.cubicTo(p.pt.x, p.pt.y, points[i + 1].pt.x, points[i + 1].pt.y,
                             points[i + 2].pt.x, points[i + 2].pt.y);
                i += 2;
            } else {
                path.lineTo(p.pt.x, p.pt.y);
            }
            break;
        case TPathKind::Close:
            // Qt closes back to the sub-path start itself, so the close point's coordinates go
            // unused.
            path.closeSubpath();
            break;
        }
    }
    return path;
}

TPathData TPathData::fromPainterPath(const QPainterPath& path) {
    TPathData d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const TPointF p{float(e.x), float(e.y)};
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d.moveTo(p);
            break;
        case QPainterPath::LineToElement:
            d.lineTo(p);
            break;
        // Qt keeps a cubic as one CurveToElement and two CurveToDataElement entries, which map to
        // the three CurveTo points this layout expects; coordinates narrow from double to float.
        case QPainterPath::CurveToElement:
        case QPainterPath::CurveToDataElement:
            d.points.push_back({TPathKind::CurveTo, p});
            break;
        }
    }
    return d;
}

// a is the ellipse's parameter angle, which matches the polar angle only when rx equals ry; with
// no rotation the extra trigonometry is skipped.
TPointF ellipsePoint(TPointF centre, double rx, double ry, double a, double rotationRad) {
    const double x = rx * std::cos(a);
    const double y = ry * std::sin(a);
    if (rotationRad == 0.0)
        return {float(centre.x + x), float(centre.y + y)};
    const double c = std::cos(rotationRad);
    const double s = std::sin(rotationRad);
    return {float(centre.x + c * x - s * y), float(centre.y + s * x + c * y)};
}

void appendArcCurves(TPathData& data, TPointF centre, double rx, double ry, double startRad,
                     double sweepRad, double rotationRad) {
    // Non-finite angles add nothing. The start is reduced modulo a full turn and the sweep clamped
    // to one turn either way; a sweep smaller than 1e-10 adds nothing.
    if (!std::isfinite(startRad) || !std::isfinite(sweepRad))
        return;
    const double halfPi = kPi / 2;
    double a = std::fmod(startRad, 2 * kPi);
    double rest = std::clamp(sweepRad, -2 * kPi, 2 * kPi);
    if (std::fabs(rest) < 1e-10)
        return;
    const double c = std::cos(rotationRad);
    const double s = std::sin(rotationRad);
    // The derivative of the rotated ellipse at t, the direction along which the handles are laid.
    auto tangent = [&](double t) {
        const double x = -rx * std::sin(t);
        const double y = ry * std::cos(t);
        return std::pair<double, double>{c * x - s * y, s * x + c * y};
    };
    bool last = false;
    while (!last) {
        double piece;
        // The 0.01 slack stops a sliver piece: a sweep of 1.575 is drawn as one piece, not as pi/2
        // plus about 0.004, and a sweep of pi ends after two quarters.
        if (std::fabs(rest) <= halfPi + 0.01) {
            piece = rest;
            last = true;
        } else {
            piece = rest > 0 ? halfPi : -halfPi;
        }
        // k equals 4/3 * tan(piece/4), the usual handle length for a cubic matching a circular
        // arc, applied to the ellipse derivative; a negative piece makes k negative, which points
        // the handles along the direction of travel.
        const double k = 4.0 / 3.0 * (1 - std::cos(piece / 2)) / std::sin(piece / 2);
        const TPointF p0 = ellipsePoint(centre, rx, ry, a, rotationRad);
        const TPointF p3 = ellipsePoint(centre, rx, ry, a + piece, rotationRad);
        const auto t0 = tangent(a);
        const auto t1 = tangent(a + piece);
        data.curveTo({float(p0.x + k * t0.first), float(p0.y + k * t0.second)},
                     {float(p3.x - k * t1.first), float(p3.y - k * t1.second)}, p3);
        a += piece;
        rest -= piece;
    }
}
