/*
 * Adapts AppProvider to the LanguageSettings interface: each call is forwarded straight to the
 * state and nothing is cached here, so a read gives what the state answers at that moment.
 */
#pragma once

#include "providers/app_provider.h"
#include "widgets/language_selector.h"

// The language sheet's view of the application state.
class AppLanguageSettings final : public LanguageSettings {
 public:
  explicit AppLanguageSettings(AppProvider& state) : state_(state) {}
  bool isDualLanguageMode() const override { return state_.isDualLanguageMode(); }
  QString appLanguage() const override { return state_.appLanguage(); }
  QString secondaryLanguage() const override { return state_.secondaryLanguage(); }
  void setAppLanguage(const QString& code) override { state_.setAppLanguage(code); }
  void setSecondaryLanguage(const QString& code) override { state_.setSecondaryLanguage(code); }
  void setDualLanguageMode(bool on) override { state_.setDualLanguageMode(on); }

 private:
  // Held by reference, not owned: the state must outlive this object.
  AppProvider& state_;
};
