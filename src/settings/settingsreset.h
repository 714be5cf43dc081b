#pragma once

#include <QString>

class SettingsStore;

// "Reset to Defaults", after the user confirmed it: deletes the settings file
// and stops `settings` from writing it again, lets pending events run, starts
// `program` (the program's own executable) anew without arguments and asks
// the application to quit, so that the new instance starts from the
// defaults. Throws SettingsError with the reason when `program` can't be
// started; the settings file is gone either way.
void ResetSettingsAndRestart(SettingsStore& settings, const QString& program);
