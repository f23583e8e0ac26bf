#pragma once

// What the page gives the program: the functions of page_bridge.js.  The two
// that wait unwind the program's stack to the page and rewind it when they
// return, so the page's thread is never blocked.
extern "C" {

// Returns when a key has been pushed (at once when one came meanwhile).
void kegel_page_wait_key();
// The same, but returns after `milliseconds` at the latest.
void kegel_page_wait_key_for(double milliseconds);
// Returns after `milliseconds`, or later.
void kegel_page_sleep(double milliseconds);

// The page's steady clock in seconds.
double kegel_page_seconds();
// The local time of day in seconds since midnight, with its fraction.
double kegel_page_time_of_day();

// The screen has changed: the page draws it at its next animation frame.
void kegel_page_screen_changed();
// Mono samples at 48000 Hz for the audio output, to play after those before.
void kegel_page_sound(const float* samples, int count);
// The tone queue has become busy (1) or idle (0): while busy the page calls
// kegel_pump_sound often enough that the output never runs dry.
void kegel_page_sound_busy(int busy);
// Whether the player has asked to quit at once (Ctrl+F9, Ctrl+Q).
int kegel_page_quitting();
// One plain sentence about a failure that ends the program.
void kegel_page_report(const char* sentence);
// An entry as it enters the tone queue (divisor, sounding and silent music
// ticks), for the page's tone log.
void kegel_page_tone(int divisor, int sounding, int silent);
// The program now asks `line` ("KIND SEAT KEYS", the protocol's `asking`).
void kegel_page_question(const char* line);
// One sentence of the announcements, for the page's live region.
void kegel_page_announce(const char* sentence);
}
