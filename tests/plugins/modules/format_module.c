/* A file-format module for the host's tests, written against plugins/plugin_interface.h alone.
 *
 * It registers the formats of its FORMAT_SET while it starts; it writes one line for each call
 * it gets to the file named by TARNWICK_TEST_MODULE_LOG, and answers what
 * TARNWICK_TEST_MODULE_ANSWERS asks ("Get=STOP Go=PARM Unload=DBUG Startup=..."; 0 otherwise).
 * A reader logs the first line of the file it is given, read through the host's file calls;
 * a writer writes "written by the test module" into its file. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/plugin_interface.h"

/* Sets which formats start registers; a build may define FORMAT_SET as FORMAT_MANY, and otherwise
   the three test formats are registered. */
#define FORMAT_READERS 1
#define FORMAT_MANY 2

#ifndef FORMAT_SET
#define FORMAT_SET FORMAT_READERS
#endif

/* Allocated through the block suite by start and stored in header->globals; calls counts every
   call after Startup. */
struct module_globals {
  int32_t calls;
  const ai_block_suite* blocks;
};

/* Opens, appends and closes the log for each line, so each line is on disk before the next call;
   if the variable is unset or the file cannot be opened, the line is dropped. */
static void log_line(const char* text) {
  const char* path = getenv("TARNWICK_TEST_MODULE_LOG");
  if (!path) return;
  FILE* log = fopen(path, "a");
  if (!log) return;
  fprintf(log, "%s\n", text);
  fclose(log);
}

/* The answer the test asks of a call: the word before the selector's last word names it. */
static ai_result answer_for(const char* call) {
  const char* answers = getenv("TARNWICK_TEST_MODULE_ANSWERS");
  char key[64];
  snprintf(key, sizeof key, "%s=", call);
  const char* at = answers ? strstr(answers, key) : NULL;
  if (!at) return AI_NO_ERROR;
  /* Takes the four characters after the first "call=" match: with "Get=STOP Go=PARM" and call
     "Go", at points to "PARM", giving AI_CODE('P','A','R','M'); fewer than four characters left
     gives AI_NO_ERROR. */
  at += strlen(key);
  if (strlen(at) < 4) return AI_NO_ERROR;
  return AI_CODE(at[0], at[1], at[2], at[3]);
}

/* The title is passed as a length-prefixed string whose first byte is the length, held in a stack
   buffer that lasts only until add_format returns. */
static void add_format(const ai_file_format_suite* formats, void* reference, const char* title, uint32_t type,
                       int32_t options) {
  uint8_t text[256];
  size_t length = strlen(title);
  ai_file_format_data data;
  text[0] = (uint8_t)length;
  memcpy(text + 1, title, length);
  data.file_type = type;
  data.title = text;
  formats->add_file_format(reference, title, &data, options, NULL);
}

/* If either suite is missing, start fails with AI_NO_SUITE before any allocation; if the
   allocation fails, header->globals is left unset. */
static ai_result start(ai_message_record* header) {
  const ai_file_format_suite* formats = NULL;
  const ai_block_suite* blocks = NULL;
  struct module_globals* globals = NULL;
  if (header->basic_suite->acquire_suite("AI File Format Suite", 4, (const void**)&formats) != AI_NO_ERROR)
    return AI_NO_SUITE;
  if (header->basic_suite->acquire_suite("AI Block Suite", 2, (const void**)&blocks) != AI_NO_ERROR)
    return AI_NO_SUITE;
  if (blocks->allocate(sizeof *globals, (void**)&globals) != AI_NO_ERROR) return AI_NO_MEMORY;
  globals->calls = 0;
  globals->blocks = blocks;
  header->globals = globals;
#if FORMAT_SET == FORMAT_MANY
  /* Registers thirty formats, "Many 1" to "Many 30", all of the same type and all with header as
     their reference. */
  for (int i = 1; i <= 30; ++i) {
    char title[32];
    snprintf(title, sizeof title, "Many %d", i);
    add_format(formats, header, title, AI_CODE('T', 'W', 'M', 'N'), ai_option_read);
  }
#else
  /* The references are the small integers 1 to 3 cast to pointers; log_file prints them back as
     reference=N. */
  add_format(formats, (void*)1, "Test Reader", AI_CODE('T', 'E', 'X', 'T'), ai_option_read);
  add_format(formats, (void*)2, "Test Importer", AI_CODE('T', 'W', 'T', 'I'), ai_option_read | ai_option_import);
  add_format(formats, (void*)3, "Test Scan", AI_CODE('T', 'W', 'T', 'S'), ai_option_read | ai_option_write);
#endif
  /* The answer is read only after the formats are registered, so a failing Startup still leaves
     them added. */
  return answer_for("Startup");
}

static void log_file(const char* call, const ai_file_format_message* message) {
  char line[400];
  char first[64] = "";
  int16_t file = 0;
  /* Reads at most 63 bytes; the host sets count to the bytes read, a negative count is clamped to
     0, and the text is cut at the first CR or LF. */
  if (message->option == ai_option_read && host_open_file(&message->file, 1, &file) == 0) {
    int32_t count = sizeof first - 1;
    host_read_file(file, &count, first);
    first[count > 0 ? count : 0] = 0;
    first[strcspn(first, "\r\n")] = 0;
    host_close_file(file);
  }
  /* A file is written only on Go with the write option; Get with the write option leaves the file
     untouched. */
  if (message->option == ai_option_write && strcmp(call, "Go") == 0) {
    static const char text[] = "written by the test module\n";
    int32_t count = sizeof text - 1;
    host_create_file(&message->file, AI_CODE('T', 'W', 'T', 'M'), AI_CODE('T', 'W', 'T', 'S'));
    if (host_open_file(&message->file, 2, &file) == 0) {
      host_write_file(file, &count, text);
      host_close_file(file);
    }
  }
  /* The file name is length-prefixed, so %.*s prints name[0] characters starting after the length
     byte. */
  snprintf(line, sizeof line, "%s reference=%ld option=%d file=%.*s first=%s", call,
           (long)(intptr_t)message->file_format_reference, (int)message->option, (int)message->file.name[0],
           (const char*)message->file.name + 1, first);
  log_line(line);
}

ai_result test_module_main(const char* selector, void* message) {
  ai_message_record* header = (ai_message_record*)message;
  struct module_globals* globals = (struct module_globals*)header->globals;
  /* Startup is handled before the counter, since header->globals is set only by start and Startup
     is not counted in calls. */
  if (strcmp(selector, AI_STARTUP_SELECTOR) == 0) {
    log_line("Startup");
    return start(header);
  }
  /* The null check covers calls that arrive when start failed before it stored globals. */
  if (globals) ++globals->calls;
  if (strcmp(selector, AI_UNLOAD_SELECTOR) == 0) {
    log_line("Unload");
    return answer_for("Unload");
  }
  if (strcmp(selector, AI_RELOAD_SELECTOR) == 0) {
    log_line(globals ? "Reload with globals" : "Reload");
    return answer_for("Reload");
  }
  if (strcmp(selector, AI_ABOUT_SELECTOR) == 0) {
    log_line("About");
    return answer_for("About");
  }
  if (strcmp(selector, AI_GET_FILE_FORMAT_SELECTOR) == 0) {
    log_file("Get", (const ai_file_format_message*)message);
    return answer_for("Get");
  }
  if (strcmp(selector, AI_GO_FILE_FORMAT_SELECTOR) == 0) {
    log_file("Go", (const ai_file_format_message*)message);
    return answer_for("Go");
  }
  /* Any other selector is logged by name and answered AI_NO_ERROR, without consulting the answers
     variable. */
  log_line(selector);
  return AI_NO_ERROR;
}
