#pragma once

#include "core/utils/clock.h"
#include "screens/settings/print_details.h"
#include "screens/settings/print_text_dialog.h"
#include "screens/settings/settings_page.h"
#include "screens/shared/company_branding.h"

#include <QMargins>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace zelk {

class BrandImageBlock;
class ChipRow;
class LiveInvoicePreview;

struct PrintPageServices {
  TimerSource* timers = nullptr;  // the system's when null
  CompanyBranding::PickFile pickFile;
  // Runs a text dialog: the trimmed text on "Save", none on "Cancel". The dialog when empty.
  std::function<std::optional<QString>(QWidget* parent, const PrintTextDialog::Form& form)> askText;
};

// The PRINT category: the printer type and invoice theme of this run, the print preferences
// of the company with their override texts, and the live picture of a sample invoice beside
// (wide) or below (narrow) the settings. Every control writes its key at once; the custom
// branding fields write when typing pauses.
class PrintSettingsPage : public SettingsPage {
  Q_OBJECT
 public:
  using Services = PrintPageServices;
  // The pause after the last keystroke of a branding field before it is written.
  static constexpr int kBrandingWriteDelayMs = 300;

  PrintSettingsPage(SettingsSession& session, bool desktop, Services services = {}, QWidget* parent = nullptr);
  ~PrintSettingsPage() override;

  const QString& printerType() const { return printerType_; }
  const QString& selectedTheme() const { return theme_; }
  // The resolved company texts of this build.
  PrintDetails details() const;
  LiveInvoicePreview* preview() const { return preview_; }
  bool sideBySide() const { return desktop_; }

  void choosePrinterType(const QString& type);
  void chooseTheme(const QString& name);
  void keepTheme();
  // The chip of a company detail row: its override dialog.
  void editDetail(const QString& textKey);
  // The chip of a copy row: its watermark dialog ("Original", "Duplicate", "Triplicate").
  void editWatermark(const QString& copy);
  void editDesignation();
  void chooseBranding(const QString& type);
  void saveAll();
  // The theme strip's arrows: 130 px forward or back, within the strip.
  void scrollThemes(int direction);
  int themeStripTarget() const { return stripTarget_; }

 protected:
  void valueShown(const QString& key) override;

 private:
  // A switch with the text it prints: a company detail or a copy's watermark.
  struct SwitchedText {
    QString label;
    QString flagKey;
    QString textKey;
    QLabel* chip = nullptr;
  };
  struct BrandingField {
    QString key;
    QLineEdit* editor = nullptr;
    std::unique_ptr<TimerHandle> pending;
  };

  QWidget* buildSettings();
  QWidget* buildPrinterTabs();
  QWidget* buildThemeBar();
  QWidget* buildThemeStrip();
  QWidget* buildHeaderSection();
  QWidget* buildItemTableSection();
  QWidget* buildTotalsSection();
  QWidget* buildFooterSection();
  QWidget* buildBrandingSection();
  // How a switch's chip of printed text looks in its row.
  struct ChipLook {
    QString chipName;
    QMargins margins;
    bool wraps = false;
    int padding = 0;  // above and below the text
    QString penTip;
  };
  // Lays out `line` as the switch of `flagKey`, the chip and its pen (both run `edit`); answers
  // the row, which takes what the caller adds after them, and the chip.
  std::pair<QHBoxLayout*, QLabel*> chipRow(QFrame* line, const QString& flagKey, const ChipLook& look,
                                           const std::function<void()>& edit);
  QWidget* detailRow(const QString& label, const QString& flagKey, const QString& textKey);
  QWidget* copyRow(const QString& label, const QString& flagKey, const QString& textKey);
  // A sub-feature button that says `message`: what it would open is not built.
  QWidget* unavailableButton(const QString& text, const QString& name, const QString& message);
  // Asks for the text of `key` (the stored one shown) and keeps what was entered unless empty.
  void askAndSave(const QString& key, const QString& title, const QString& fieldLabel);
  QWidget* dropdownRow(const QString& label, QWidget* box);
  QWidget* brandingField(const QString& label, const QString& hint, const QString& key);
  void refreshTheme();
  void refreshThemeStrip();
  void refresh();
  void refreshFooterPreview();
  void refreshPreview();
  void writeBranding(BrandingField& field);
  void flushBranding();
  void syncImagesFromState();
  std::optional<QString> ask(const PrintTextDialog::Form& form);
  TimerSource& timers() const;

  Services services_;
  bool desktop_;
  QString printerType_;
  QString theme_;
  int stripTarget_ = 0;
  QPointer<QPropertyAnimation> stripAnimation_;

  std::vector<SwitchedText> details_;
  std::vector<SwitchedText> copies_;
  std::vector<BrandingField> branding_;
  QPushButton* regularTab_ = nullptr;
  QPushButton* thermalTab_ = nullptr;
  ChipRow* designChips_ = nullptr;
  QLabel* activeTheme_ = nullptr;
  QScrollArea* strip_ = nullptr;
  QWidget* stripTiles_ = nullptr;
  QWidget* copyBlock_ = nullptr;
  QWidget* brandingBody_ = nullptr;
  QWidget* customFields_ = nullptr;
  QPushButton* productCard_ = nullptr;
  QPushButton* customCard_ = nullptr;
  QLabel* footerTitle_ = nullptr;
  QLabel* footerSubtitle_ = nullptr;
  QLabel* footerBadge_ = nullptr;
  BrandImageBlock* logoBlock_ = nullptr;
  BrandImageBlock* signatureBlock_ = nullptr;
  LiveInvoicePreview* preview_ = nullptr;
  bool built_ = false;
};

}  // namespace zelk
