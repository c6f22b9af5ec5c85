#pragma once

#include "screens/reports/report_view.h"

#include <QWidget>

#include <vector>

namespace zelk {

class KeyFigureTile;

// A report's key figures: one row of equal tiles, or, on a compact window (under 750), two
// tiles a line.
class ReportFigureSection : public QWidget {
  Q_OBJECT
 public:
  ReportFigureSection(const std::vector<ReportFigure>& figures, bool compact, QWidget* parent = nullptr);
  const std::vector<KeyFigureTile*>& tiles() const { return tiles_; }
  bool compact() const { return compact_; }

 private:
  std::vector<KeyFigureTile*> tiles_;
  bool compact_;
};

}  // namespace zelk
