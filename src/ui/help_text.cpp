// The game help text of the controls page and the in-game help panel.
#include "ui/screens.h"

namespace brunvalder::ui {

// One string literal, joined at compile time from adjacent pieces with nothing put between them,
// so each piece carries its own trailing space or "\n\n". The help panel shows it without a UiText
// tag, so text_pass leaves it alone. The limit of 200 is plain text and does not follow
// kSupplyCapMax.
const char* const kGameHelpText =
    "Ziel: Zerstöre alle Gebäude der gegnerischen Teams. Ein Team hat verloren, sobald ihm kein "
    "Gebäude mehr bleibt.\n\n"
    "Wirtschaft: Arbeiter sammeln Gold an den Goldfeldern und Ketchup-Öl an den Quellen und tragen "
    "beides zum nächsten Hauptgebäude.\n\n"
    "Bauen: Wähle Arbeiter, dann ein Gebäude im Befehlsfeld, und setze es mit Linksklick. Weitere "
    "Arbeiter helfen per Rechtsklick auf die Baustelle.\n\n"
    "Produktion: Gebäude bilden Einheiten aus und erforschen Verbesserungen. Häuser erhöhen die "
    "Versorgung bis höchstens 200.\n\n"
    "Fraktionen: Menschen sind ausgewogen, Orks teuer und zäh, Elfen günstig und flink. Jede Fraktion "
    "hat einen Helden mit zwei Fähigkeiten.\n\n"
    "Kamera: Die Kameratasten oder der Bildschirmrand verschieben die Sicht, das Mausrad zoomt, die "
    "Leertaste springt zur Auswahl.";

}  // namespace brunvalder::ui
