#pragma once

// The system's font configuration, read ahead. Reading fontconfig's configuration files and
// caches is the largest single step before the first window can show text, and it needs
// nothing of Qt: the program starts it on a thread of its own as it begins, so that it overlaps
// the application object's construction.

namespace korv::ui {

// Starts reading the font configuration on a thread of its own (once; later calls do nothing).
void LeFontesSistemaEmSegundoPlano();
// Waits for that reading. Called before the first text is measured or drawn; returns at once
// when no reading was started or it has ended.
void AguardaFontesSistema();

}  // namespace korv::ui
