#pragma once

#include "screens/reports/report_view.h"

#include <QWidget>

#include <vector>

namespace zelk {

class KeyFigureTile;

// A report's key figures: one row of equal tiles when every caption and value fits in it, else
// as many tiles a line as fit, in lines of even length; on a compact window (under 750) two tiles
// a line. A caption cut even so shows whole as its tooltip.
class ReportFigureSection : public QWidget {
  Q_OBJECT
 public:
  ReportFigureSection(const std::vector<ReportFigure>& figures, bool compact, QWidget* parent = nullptr);
  const std::vector<KeyFigureTile*>& tiles() const { return tiles_; }
  bool compact() const { return compact_; }
  int columns() const { return columns_; }
  // The tiles a line for `count` tiles that each need `tileWidth` in `width`, `spacing` apart.
  static int columnsFor(int count, int tileWidth, int width, int spacing);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange(int columns);

  std::vector<KeyFigureTile*> tiles_;
  bool compact_;
  int columns_ = 0;
};

}  // namespace zelk
