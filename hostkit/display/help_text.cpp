/*
 * Keeps the Dutch help texts as four constant tables of keys and their meaning, and hands each out
 * as a span, with its heading fetched by a separate call. Nothing is built or copied: spans and
 * headings point at static data, so a caller may hold them for the whole run. No type ties a list
 * to its heading, so the caller has to pair them.
 */
#include "hostkit/display/help_text.h"

namespace kegel {
namespace {

// In Dutch, as everything else the players read.
constexpr HelpLine kGameKeys[] = {
    {"een toets", "stopt opening, titel of slotpagina; gooit de steen"},
    {"2, 3, 4", "het aantal spelers"},
    {"letters, Enter", "een naam; Backspace of links wist een letter, Esc alles"},
    {"1 - 4", "de pion die je verplaatst"},
    {"1, 2", "na een zes: 1 zet een pion in het spel, 2 verzet er een"},
    {"k", "voor een worp: de kleuren instellen"},
    {"1 - 5, 4 6, s, Esc", "kleuren: kiezen, veranderen, opslaan, terug"},
    {"F10", "stoppen (daarna j of n)"},
    {"j, n", "nog een keer spelen of niet"},
};

// Several of these keys also stand in kPageKeys, partly worded differently, so a changed key such
// as Ctrl+F8 has to be altered in both tables.
constexpr HelpLine kWindowKeys[] = {
    {"Ctrl+F1", "deze hulp (een toets of klik sluit hem)"},
    {"Alt+Enter", "volledig scherm of venster"},
    {"Ctrl+F5", "een plaatje van het scherm in de map Afbeeldingen"},
    {"Ctrl+F8", "geluid uit en aan"},
    {"F11", "de volgende kleur van het monochrome scherm"},
    {"Ctrl+F9, Ctrl+Q", "meteen stoppen"},
};

// Some rows name touches or buttons: the first field is text to show, not a key name to parse.
constexpr HelpLine kPageKeys[] = {
    {"Ctrl+F1, ?", "deze hulp (een toets of tik sluit hem)"},
    {"Alt+Enter", "volledig scherm"},
    {"Ctrl+F5", "een plaatje van het scherm, als download"},
    {"Ctrl+F8", "geluid uit en aan"},
    {"Ctrl+F9, Ctrl+Q", "meteen stoppen"},
    {"tik op het beeld", "een toets, waar elke toets goed is"},
    {"de knoppen", "de toetsen die het spel nu neemt (een toets verbergt ze)"},
};

constexpr HelpLine kRoomKeys[] = {
    {"Alt+1 - Alt+4", "voor het begin: die vrije plaats aan de computer"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed.
std::span<const HelpLine> GameKeysHelp() {
  return kGameKeys;
}

std::span<const HelpLine> WindowKeysHelp() {
  return kWindowKeys;
}

std::span<const HelpLine> PageKeysHelp() {
  return kPageKeys;
}

std::span<const HelpLine> RoomKeysHelp() {
  return kRoomKeys;
}

std::string_view GameKeysHeading() {
  return "Toetsen van het spel";
}

std::string_view WindowKeysHeading() {
  return "Toetsen van het venster";
}

std::string_view PageKeysHeading() {
  return "Toetsen van de pagina";
}

std::string_view RoomKeysHeading() {
  return "Toetsen in een kamer";
}

}  // namespace kegel
