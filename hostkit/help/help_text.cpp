/*
 * Keeps the Dutch help as constant tables of keys and their meanings and hands them out for one
 * front end at a time. HelpSections puts the game's table first and adds the one for the window or
 * the page. HelpText flattens that same list, so the structured form and the text form share their
 * wording and order.
 */
#include "hostkit/help/help_text.h"

namespace kegel {
namespace {

const HelpSection kGameKeys{
    "Toetsen van het spel",
    {
        {"een toets",
         "verder na de opening, de titel en elke pauze; gooit bij \"Druk op een toets\""},
        {"2, 3, 4", "het aantal spelers"},
        {"letters, Enter", "een naam typen; Backspace of \u2190 wist een letter, Esc de hele naam"},
        {"1 - 4", "de pion die je verplaatst"},
        {"1, 2", "na een zes: 1 zet een pion op het bord, 2 verplaatst er een"},
        {"k", "voor het gooien: de kleuren instellen"},
        {"1 - 5, 4 en 6, Esc, s", "de kleuren: kies er een, verander hem, terug, opslaan"},
        {"F10", "stoppen? J gaat naar het einde, N speelt verder"},
        {"J, N", "nog een keer spelen, of stoppen"},
    }};

// Ctrl+F5, Ctrl+F8 and Ctrl+F9 read the same in kPageKeys, so a change to their wording belongs in
// both tables.
const HelpSection kWindowKeys{"Toetsen van het venster",
                              {
                                  {"Ctrl+F1", "deze hulp; elke toets sluit hem"},
                                  {"Ctrl+F5", "een afbeelding van het scherm opslaan"},
                                  {"Ctrl+F8", "geluid uit en aan"},
                                  {"Ctrl+F9, Ctrl+Q", "meteen stoppen"},
                                  {"Alt+Enter", "volledig scherm of venster"},
                                  {"F11", "monochroom scherm: een andere kleur"},
                              }};

const HelpSection kPageKeys{
    "Toetsen en knoppen van de pagina",
    {
        {"Ctrl+F1, ?", "deze hulp; elke toets of tik sluit hem"},
        {"Ctrl+F5", "een afbeelding van het scherm opslaan"},
        {"Ctrl+F8", "geluid uit en aan"},
        {"Ctrl+F9, Ctrl+Q", "meteen stoppen"},
        {"Alt+Enter", "volledig scherm"},
        {"tik op het beeld", "een toets, waar elke toets goed is"},
        {"knoppen", "de toetsen die het spel nu vraagt; ze verdwijnen bij een echte toets"},
    }};

}  // namespace

std::vector<HelpSection> HelpSections(FrontEnd frontEnd) {
  // The sections are copied on each call, but their string_views still point at string literals,
  // so the result stays valid for as long as the caller keeps it.
  return {kGameKeys, frontEnd == FrontEnd::kWindow ? kWindowKeys : kPageKeys};
}

std::string HelpText(FrontEnd frontEnd) {
  std::string text;
  for (const HelpSection& section : HelpSections(frontEnd)) {
    // Put before a section and not after it, so the text neither starts nor ends with a blank
    // line.
    if (!text.empty()) text += '\n';
    text += std::string(section.title) + '\n';
    for (const HelpLine& line : section.lines) {
      // A tab or line feed inside a table entry would break this one-line, two-column form.
      text += std::string(line.keys) + '\t' + std::string(line.meaning) + '\n';
    }
  }
  return text;
}

}  // namespace kegel
