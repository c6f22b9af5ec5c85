/*
 * Draws the line symbols from SVG fragments at the moment they are asked for. shape() gives the
 * inner markup, symbolPixmap wraps it in an svg element that sets colour and stroke and renders
 * it, symbolIcon joins two pixel densities, and symbolButton puts the icon on a flat button.
 * Nothing is cached, so each call parses and renders again, and a change of colour needs a new
 * icon. The pixmaps need a running GUI application.
 */
#include "widgets/symbols.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QToolButton>
#include <QPixmap>
#include <QSvgRenderer>

namespace zelk {
namespace {

// 24×24 outlines; "C" stands for the colour.
const char* shape(Symbol s) {
  // No fragment names a colour: each inherits the stroke, the round caps and the empty fill of the
  // svg element in symbolPixmap, so closed paths stay outlines. Coordinates run from 0 to 24.
  // There is no default case, so a compiler that checks enum switches can point out a symbol that
  // was added without a shape.
  switch (s) {
    case Symbol::menu: return "<path d='M4 6h16M4 12h16M4 18h16'/>";
    case Symbol::search: return "<circle cx='11' cy='11' r='6'/><path d='M16 16l4 4'/>";
    case Symbol::refresh: return "<path d='M19 12a7 7 0 1 1-2-5'/><path d='M18 3v5h-5'/>";
    case Symbol::bell: return "<path d='M6 17V11a6 6 0 0 1 12 0v6l2 2H4z'/><path d='M10 21h4'/>";
    case Symbol::lock: return "<rect x='5' y='11' width='14' height='9' rx='2'/><path d='M8 11V8a4 4 0 0 1 8 0v3'/>";
    // The teeth are a dashed ring. Its radius of 7 gives a length of about 44, and a dash of 3
    // with a gap of 2.5 makes 5.5, so eight teeth close the ring without a visible seam. Changing
    // the radius alone would break that fit. The inherited round caps reach into the gaps and
    // leave notches rather than clear breaks.
    case Symbol::gear:
      return "<circle cx='12' cy='12' r='3'/><circle cx='12' cy='12' r='7' stroke-dasharray='3 2.5' stroke-width='3'/>";
    case Symbol::cloudDone:
      return "<path d='M7 18h10a4 4 0 0 0 0-8 6 6 0 0 0-11.5 1.5A3.3 3.3 0 0 0 7 18z'/><path d='M9.5 14l2 2 3.5-3.5'/>";
    case Symbol::command:
      return "<path d='M9 9h6v6H9zM9 9V7a2 2 0 1 0-2 2zM15 9h2a2 2 0 1 0-2-2zM15 15v2a2 2 0 1 0 2-2zM9 15H7a2 2 0 1 0 2 2z'/>";
    case Symbol::home: return "<path d='M4 11l8-7 8 7'/><path d='M6 10v10h12V10'/>";
    case Symbol::plus: return "<path d='M12 5v14M5 12h14'/>";
    case Symbol::chevronDown: return "<path d='M6 9l6 6 6-6'/>";
    case Symbol::chevronUp: return "<path d='M6 15l6-6 6 6'/>";
    case Symbol::chevronRight: return "<path d='M9 6l6 6-6 6'/>";
    case Symbol::close: return "<path d='M6 6l12 12M18 6L6 18'/>";
    case Symbol::box: return "<path d='M4 8l8-4 8 4v8l-8 4-8-4z'/><path d='M4 8l8 4 8-4M12 12v8'/>";
    case Symbol::rupee: return "<path d='M7 5h10M7 9h10M7 5h3a4 4 0 0 1 0 8H7l7 7'/>";
    case Symbol::megaphone: return "<path d='M4 10v4h3l9 5V5L7 10z'/><path d='M8 14l1 5h2'/><path d='M19 9v6'/>";
    case Symbol::shield: return "<path d='M12 3l7 3v5c0 5-3 8-7 10-4-2-7-5-7-10V6z'/>";
    // The same outline as shield with a tick inside; change both together.
    case Symbol::verified: return "<path d='M12 3l7 3v5c0 5-3 8-7 10-4-2-7-5-7-10V6z'/><path d='M9 12l2 2 4-4'/>";
    case Symbol::person: return "<circle cx='12' cy='8' r='4'/><path d='M4 20a8 8 0 0 1 16 0'/>";
    case Symbol::lockPerson:
      return "<circle cx='10' cy='8' r='4'/><path d='M3 20a7 7 0 0 1 10-6'/><rect x='14' y='15' width='7' height='6' rx='1'/>"
             "<path d='M15.5 15v-1.5a2 2 0 0 1 4 0V15'/>";
    case Symbol::logout: return "<path d='M10 4H5v16h5'/><path d='M14 8l4 4-4 4M18 12H9'/>";
    case Symbol::switchAccount: return "<circle cx='9' cy='8' r='3.5'/><path d='M3 19a6 6 0 0 1 12 0'/><path d='M17 7h4l-2-2M21 11h-4l2 2'/>";
    // The second arc and arrowhead are the first ones turned half round about (12, 12): the point
    // 19,4 becomes 5,20. A change to one half needs the same turn in the other.
    case Symbol::sync: return "<path d='M5 12a7 7 0 0 1 12-5l2 2'/><path d='M19 12a7 7 0 0 1-12 5l-2-2'/><path d='M19 4v5h-5M5 20v-5h5'/>";
    case Symbol::dashboard: return "<rect x='4' y='4' width='7' height='7' rx='1'/><rect x='13' y='4' width='7' height='4' rx='1'/>"
                                   "<rect x='13' y='10' width='7' height='10' rx='1'/><rect x='4' y='13' width='7' height='7' rx='1'/>";
    case Symbol::analytics: return "<path d='M4 20h16'/><path d='M7 16v-4M12 16V7M17 16v-7'/>";
    case Symbol::people: return "<circle cx='9' cy='8' r='3.5'/><path d='M3 19a6 6 0 0 1 12 0'/><circle cx='17' cy='9' r='2.5'/><path d='M16 14a5 5 0 0 1 5 5'/>";
    case Symbol::cart: return "<path d='M3 4h3l2 11h10l2-8H7'/><circle cx='9' cy='19' r='1.5'/><circle cx='17' cy='19' r='1.5'/>";
    case Symbol::bag: return "<path d='M5 8h14l-1 12H6z'/><path d='M9 8V6a3 3 0 0 1 6 0v2'/>";
    case Symbol::wallet: return "<rect x='3' y='6' width='18' height='13' rx='2'/><path d='M16 12h2'/><path d='M5 6l10-3 1 3'/>";
    case Symbol::bank: return "<path d='M3 9l9-5 9 5z'/><path d='M5 10v7M10 10v7M14 10v7M19 10v7M3 20h18'/>";
    case Symbol::store: return "<path d='M4 9l2-5h12l2 5'/><path d='M4 9h16v2a3 3 0 0 1-6 0 3 3 0 0 1-4 0 3 3 0 0 1-6 0z'/><path d='M5 13v7h14v-7'/>";
    case Symbol::star: return "<path d='M12 3l2.7 5.6 6.1.9-4.4 4.3 1 6.1L12 17l-5.4 2.9 1-6.1-4.4-4.3 6.1-.9z'/>";
    case Symbol::chat: return "<path d='M4 20l1.5-4A8 8 0 1 1 9 19.5z'/>";
    // The cloud is the one cloudDone uses, with an arrow in place of the tick.
    case Symbol::backup: return "<path d='M7 18h10a4 4 0 0 0 0-8 6 6 0 0 0-11.5 1.5A3.3 3.3 0 0 0 7 18z'/><path d='M12 16v-5M9.5 13.5L12 11l2.5 2.5'/>";
    case Symbol::report: return "<path d='M6 3h9l4 4v14H6z'/><path d='M9 17v-3M12 17v-6M15 17v-4'/>";
    case Symbol::tools: return "<rect x='4' y='4' width='16' height='16' rx='2'/><path d='M4 10h16M10 10v10'/>";
    case Symbol::company: return "<path d='M4 20V6l8-3v17M12 9h8v11'/><path d='M3 20h18M7 9h2M7 13h2M15 13h2M15 16h2'/>";
    case Symbol::language: return "<circle cx='12' cy='12' r='8'/><path d='M4 12h16M12 4c3 3 3 13 0 16M12 4c-3 3-3 13 0 16'/>";
    case Symbol::help: return "<circle cx='12' cy='12' r='8'/><path d='M9.5 9.5a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 .8-1 1.7'/><path d='M12 17v.5'/>";
    // The dot is a stroke only half a unit long: the round caps swell it to the stroke's width.
    // With square or flat caps it would all but vanish.
    case Symbol::info: return "<circle cx='12' cy='12' r='8'/><path d='M12 11v5M12 8v.5'/>";
    case Symbol::receipt: return "<path d='M6 3h12v18l-3-2-3 2-3-2-3 2z'/><path d='M9 8h6M9 12h6'/>";
    // Half-unit strokes again, but 3 wide instead of the inherited 1.8, so the three dots stay
    // visible at small sizes.
    case Symbol::dots: return "<path d='M12 6v.5M12 12v.5M12 18v.5' stroke-width='3'/>";
    case Symbol::trash: return "<path d='M5 7h14M9 7V4h6v3M7 7l1 13h8l1-13'/>";
    case Symbol::phone:
      return "<path d='M5 4h4l2 5-2.5 1.5a11 11 0 0 0 5 5L15 13l5 2v4a2 2 0 0 1-2 2A16 16 0 0 1 3 6a2 2 0 0 1 2-2z'/>";
    case Symbol::mail: return "<rect x='3' y='5' width='18' height='14' rx='2'/><path d='M3 7l9 6 9-6'/>";
    case Symbol::copy: return "<rect x='9' y='9' width='11' height='11' rx='2'/><path d='M5 15V5a1 1 0 0 1 1-1h9'/>";
    case Symbol::headset:
      return "<path d='M4 14v-2a8 8 0 0 1 16 0v2'/><rect x='3' y='13' width='4' height='6' rx='1.5'/>"
             "<rect x='17' y='13' width='4' height='6' rx='1.5'/><path d='M19 19a3 3 0 0 1-3 2h-3'/>";
    case Symbol::desktop: return "<rect x='3' y='4' width='18' height='12' rx='2'/><path d='M9 20h6M12 16v4'/>";
    case Symbol::check: return "<circle cx='12' cy='12' r='9'/><path d='M8 12l3 3 5-6'/>";
    case Symbol::download: return "<path d='M12 4v11M7 10l5 5 5-5'/><path d='M5 20h14'/>";
    // The body matches lock. The shackle's arc stops at 15.7,6.5 and has no line back down to the
    // body, which is what makes it read as open.
    case Symbol::lockOpen: return "<rect x='5' y='11' width='14' height='9' rx='2'/><path d='M8 11V8a4 4 0 0 1 7.7-1.5'/>";
    case Symbol::timer: return "<circle cx='12' cy='13' r='7'/><path d='M12 9v4l2.5 2.5M10 3h4'/>";
    case Symbol::backspace: return "<path d='M9 5h11v14H9l-6-7z'/><path d='M12 9l5 6M17 9l-5 6'/>";
    case Symbol::arrowLeft: return "<path d='M19 12H5M11 6l-6 6 6 6'/>";
    case Symbol::arrowRight: return "<path d='M5 12h14M13 6l6 6-6 6'/>";
    case Symbol::bolt: return "<path d='M13 3L5 14h6l-1 7 8-11h-6z'/>";
    case Symbol::document: return "<path d='M6 3h8l4 4v14H6z'/><path d='M14 3v4h4M9 12h6M9 16h6'/>";
    case Symbol::block: return "<circle cx='12' cy='12' r='8'/><path d='M6.5 6.5l11 11'/>";
    case Symbol::calculator:
      return "<rect x='5' y='3' width='14' height='18' rx='2'/><path d='M8 7h8M8 12h.5M12 12h.5M16 12h.5M8 16h.5M12 16h.5M16 16h.5'/>";
    case Symbol::fullscreen: return "<path d='M4 9V4h5M15 4h5v5M20 15v5h-5M9 20H4v-5'/>";
    // The bars are equally thick; the uneven gaps of 3, 3, 4, 2 and 4 units give the look of a
    // code.
    case Symbol::barcode: return "<path d='M4 6v12M7 6v12M10 6v12M14 6v12M16 6v12M20 6v12'/>";
    case Symbol::microphone:
      return "<rect x='9' y='3' width='6' height='11' rx='3'/><path d='M6 11a6 6 0 0 0 12 0M12 17v4M9 21h6'/>";
    case Symbol::listNumbered: return "<path d='M10 6h10M10 12h10M10 18h10M4 5l1.5-1v5M4 13h3l-3 3h3'/>";
    // The dividers stand at thirds of the 16-unit square: 4 + 5.3 and 4 + 10.7.
    case Symbol::columns: return "<rect x='4' y='4' width='16' height='16' rx='2'/><path d='M9.3 4v16M14.7 4v16'/>";
    case Symbol::addCircle: return "<circle cx='12' cy='12' r='8'/><path d='M12 8v8M8 12h8'/>";
    case Symbol::calendar: return "<rect x='4' y='5' width='16' height='15' rx='2'/><path d='M4 10h16M8 3v4M16 3v4'/>";
    case Symbol::clock: return "<circle cx='12' cy='12' r='8'/><path d='M12 8v4l3 2'/>";
    case Symbol::camera:
      return "<path d='M4 8h3l2-3h6l2 3h3v11H4z'/><circle cx='12' cy='13' r='3.5'/>";
    case Symbol::upload: return "<path d='M12 16V4M7 9l5-5 5 5M5 20h14'/>";
    // Repeats the outline of bell and strikes it through from corner to corner.
    case Symbol::bellOff:
      return "<path d='M6 17V11a6 6 0 0 1 12 0v6l2 2H4z'/><path d='M10 21h4'/><path d='M3 3l18 18'/>";
    case Symbol::personSearch:
      return "<circle cx='9' cy='8' r='4'/><path d='M2 20a7 7 0 0 1 10-6.3'/><circle cx='17' cy='16' r='3'/>"
             "<path d='M19.2 18.2L22 21'/>";
    case Symbol::hub:
      return "<circle cx='12' cy='12' r='2.5'/><circle cx='12' cy='4' r='2'/><circle cx='19' cy='17' r='2'/>"
             "<circle cx='5' cy='17' r='2'/><path d='M12 6v3.5M17.3 16l-3.2-2.3M6.7 16l3.2-2.3'/>";
  }
  // Reached only for a value outside the enum; the empty fragment then renders as a fully
  // transparent pixmap.
  return "";
}

}  // namespace

QPixmap symbolPixmap(Symbol symbol, const QColor& color, int size, qreal devicePixelRatio) {
  // color.name() has the form #rrggbb and drops the alpha, so a translucent colour is drawn
  // opaque.
  const QString svg = QStringLiteral(
                          "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='%1' "
                          "stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'>%2</svg>")
                          .arg(color.name(), QString::fromLatin1(shape(symbol)));
  // The bytes matter: QSvgRenderer reads a QByteArray as the SVG itself, but takes a QString for a
  // file name.
  QSvgRenderer renderer(svg.toUtf8());
  // Size 20 at a ratio of 1.5 gives 30 device pixels. The lower bound of 1 keeps a size of zero
  // from making a null pixmap, which cannot be painted on.
  const int px = std::max(1, static_cast<int>(size * devicePixelRatio));
  QPixmap pixmap(px, px);
  // A new pixmap's contents are undefined, so it must be cleared before the lines are drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  // Set after the painter has ended, so the renderer fills the square in plain device pixels. A 40
  // px pixmap marked 2.0 then takes up 20 logical pixels.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

QIcon symbolIcon(Symbol symbol, const QColor& color, int size) {
  QIcon icon;
  // At size 20 these are pixmaps of 20 and 40 device pixels; QIcon picks the one that suits the
  // screen.
  icon.addPixmap(symbolPixmap(symbol, color, size, 1.0));
  icon.addPixmap(symbolPixmap(symbol, color, size, 2.0));
  return icon;
}

QToolButton* symbolButton(Symbol symbol, const QString& tooltip, const QString& objectName, int iconSize) {
  // Created without a parent, so the caller owns the button until a layout or a parent takes it.
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  // Matches the QToolButton[role="icon"] rules of the application's style sheet, which remove the
  // frame and add the hover background.
  theme::setRole(button, "icon");
  button->setIcon(symbolIcon(symbol, theme::kText));
  button->setIconSize(QSize(iconSize, iconSize));
  button->setToolTip(tooltip);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace zelk
