// Quitting: everything that may refuse is asked in a fixed order (a changed colour set, each
// model, the porting library's two checks, each document); any refusal cancels the quit. Then
// the clipboard is exported, the regions released, the settings written, the tile scratch
// file deleted, the pen sampler stopped and the tablet driver closed.
#pragma once

#include "shell/main_loop/event_loop.h"
#include "shell/procedure_tables.h"

struct image_record;

// The main loop's services of the running program, installed at start-up; the parts that
// build them fill their entries first.
extern main_loop_services program_loop_services;

// What quitting and closing ask of parts that are being built elsewhere; an entry not installed
// agrees (nothing of that kind is open, or there is nothing to save or stop), except that a
// document is not saved without the save command.
struct quit_hooks {
  bool (*confirm_save_color_set)() = answers<true>;  // false: the user cancelled
  bool (*model_window_open)() = answers<false>;
  bool (*close_model_window)() = answers<false>;  // the current model window; false: refused
  bool (*library_quit_check)(int16_t menu, int16_t item) = answers<true>;  // false: refused
  bool (*document_window_open)() = answers<false>;
  bool (*close_document)() = answers<false>;  // the current document; false: refused
  bool (*owns_clipboard)() = answers<false>;
  void (*save_palette_locations)() = does_nothing;
  void (*pen_queue_remove_task)() = does_nothing;
  bool (*save_document)(image_record* document) = answers<false>;  // the save command; false: not saved
};
extern quit_hooks quit_hooks_table;

// The alerts before a document window closes.
constexpr int16_t close_alert_id = 69;     // an unchanged document
constexpr int16_t save_question_id = 380;  // a changed one: Save, Cancel, Don't Save
enum : int16_t { save_question_save = 1, save_question_cancel = 2, save_question_dont_save = 3 };

// True when the program may end, also when it had agreed before; false when something
// refused, and everything not yet closed stays open.
bool quit_application();
// Asks before a document window closes: a changed document gets the save question (Save
// saves it first; Cancel, or a save that failed, answers false), an unchanged one alert 69.
bool warn_before_close(image_record* document);
// The frame's close and the end of the session ask the same.
Boolean request_quit();
