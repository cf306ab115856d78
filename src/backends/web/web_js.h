#pragma once
// The functions of web_library.js, as the C++ side calls them.
#include <cstdint>

extern "C" {
void eb_start();
void eb_surface(int width, int height);
void eb_begin(int roomWidth, int roomHeight);
void eb_end();
int eb_frames_shown();
void eb_additive(int on);
void eb_upload(int id, const std::uint8_t* rgba, int width, int height);
void eb_blank(int id, int width, int height);
void eb_free(int id);
void eb_image(int id, int sx, int sy, int sw, int sh, double x, double y, double ox, double oy, double xScale,
              double yScale, double angle, double alpha);
void eb_rect(double x, double y, double w, double h, int r, int g, int b, double alpha);
void eb_ring(double x, double y, double inner, double outer, int r, int g, int b, double alpha);
void eb_quad(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4, int r,
             int g, int b, double alpha);
void eb_capture(int id);
void eb_stretch(int id, double x, double y, double w, double h);

void eb_sound_load(const char* name, const char* file); // file: as in sounds.json
double eb_sound_play(const char* name, double gain, double pitch, int loop);
int eb_sound_playing(double handle);
int eb_sound_asset_playing(const char* name);
void eb_sound_stop(double handle);
void eb_sound_stop_asset(const char* name);
void eb_sound_gain(double handle, double gain);

// x, y, held, pressed, escape, backspace (the pointer and the button); then the keys' steer,
// focus moves, press, held and back; whether the mouse or a finger moved; the room's size.
void eb_poll(double* out);
// Where the game sees the pointer and whether the button is held, for the page's tests.
void eb_pointer_seen(double x, double y, int held);
void eb_fullscreen(int on);
int eb_is_fullscreen();
int eb_page_width();
int eb_page_height();
void eb_persist();
int eb_storage_refused(); // the browser's storage refused the saves (told once): 1, or 2 when full
int eb_running();         // 0 once another tab has taken the game over
// A parameter of the page's address ("?name=3"): its number, 0 when it has none, `otherwise`
// when it is not there.
double eb_query_number(const char* name, double otherwise);
void eb_error(const char* message); // shown on the page
void eb_ended();                    // the game has quit
// A replay's playback: the steps the viewer asks for this tick (-1: ended), its end as
// played (whether as recorded, the steps, and its summary or first difference), or why it
// cannot be played.
int eb_replay_steps();
void eb_replay_over(int asRecorded, double steps, const char* detail);
void eb_replay_refused(const char* why);
// After each step: what it cost (ms) and the room it ends in, for the page's own tests.
void eb_stepped(double ms, const char* room);
}
