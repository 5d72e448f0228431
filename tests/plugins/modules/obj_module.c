/* A 3D file-format module for the tests, written against plugins/plugin_interface.h and
 * plugins/model_plugin_interface.h alone.
 *
 * Its reader ("Test OBJ Model", type 'OBJ ') reads a small part of Wavefront OBJ: "v", "vt",
 * "vn" and triangular "f a/b/c" lines, with comment lines that steer it:
 *   # form block|records|append   how the geometry is handed over (append when not given)
 *   # object N                    the object of the faces that follow (1 at first)
 *   # texture PATH                object 1's colour texture, by path
 *   # pixel-map-texture           object 2's colour texture, a 4 x 3 map made here
 *   # eye X Y Z                   the camera's eye (target 0 0 0, up 0 1 0)
 *   # background PATH             the background image, shown behind the model
 *   # reflection PATH             the reflection image
 * It keeps two values with the model and logs the close hook that hands them back. Its writer
 * ("Test Model Writer") logs the description of every object of the model in front and the
 * paths of its background and reflection images. Lines go
 * to the file named by TARNWICK_TEST_MODULE_LOG. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "plugins/model_plugin_interface.h"
#include "plugins/plugin_interface.h"

/* MAX_VALUES caps each of the position, normal and uv tables, and MAX_FACES caps the faces. Lines
   past a full table fall through every branch of parse and are dropped. */
#define MAX_VALUES 256
#define MAX_FACES 256
/* read_text reads at most FILE_BYTES - 1 bytes so that its terminator still fits. A longer file is
   cut there, mid-line if need be. */
#define FILE_BYTES 16384

/* form_append is 0, so the memset in parse leaves a model without a "# form" line in append form. */
enum { form_append, form_block, form_records };

struct model {
  int form;
  float positions[MAX_VALUES][3], normals[MAX_VALUES][3], uvs[MAX_VALUES][2];
  int position_count, normal_count, uv_count;
  /* parse stores these indices one lower than the file gives them, so "f 1/1/1 2/2/2 3/3/3"
     becomes 0 through 2. */
  int faces[MAX_FACES][9]; /* position, uv, normal of each corner, from 0 */
  /* The "# object" number in force when each face was read; it is 1 before any such line. */
  int face_object[MAX_FACES];
  int face_count, object_count;
  char texture[512], background[512], reflection[512];
  int pixel_map_texture;
  float eye[3];
};

/* The file is opened, appended to and closed for every line. With the variable unset, or the file
   not opened, nothing is logged. The format may use at most four %ld. */
static void log_line(const char* format, long a, long b, long c, long d) {
  const char* path = getenv("TARNWICK_TEST_MODULE_LOG");
  FILE* log = path ? fopen(path, "a") : NULL;
  if (!log) return;
  fprintf(log, format, a, b, c, d);
  fputc('\n', log);
  fclose(log);
}

/* The title is written as a length byte followed by its characters, with no terminator, so it must
   stay under 64 bytes. Both the reader and the writer are given the type 'OBJ '. */
static void add_format(const ai_file_format_suite* formats, void* reference, const char* title, int32_t options) {
  uint8_t text[64];
  ai_file_format_data data;
  text[0] = (uint8_t)strlen(title);
  memcpy(text + 1, title, text[0]);
  data.file_type = AI_CODE('O', 'B', 'J', ' ');
  data.title = text;
  formats->add_file_format(reference, title, &data, options, NULL);
}

/* count goes in as the room in text and comes back as the bytes read, and the text is terminated
   there. A read that reports nothing leaves an empty string. Only a failed open returns 0. */
static int read_text(const file_specification* file, char* text) {
  int16_t reference = 0;
  int32_t count = FILE_BYTES - 1;
  if (host_open_file(file, 1, &reference) != 0) return 0;
  host_read_file(reference, &count, text);
  host_close_file(reference);
  text[count > 0 ? count : 0] = 0;
  return 1;
}

/* The rest of a "# word PATH" line, without a carriage return. */
static void take_path(char* out, size_t size, const char* rest) {
  snprintf(out, size, "%s", rest);
  /* Cuts at the first carriage return, so paths in CRLF files carry no trailing '\r'. */
  out[strcspn(out, "\r")] = 0;
}

/* strtok splits text in place and skips empty lines. The comment directives are tested before the
   geometry lines, so "# object 2" is never taken for anything else. */
static void parse(char* text, struct model* m) {
  int object = 1;
  char* line = strtok(text, "\n");
  memset(m, 0, sizeof *m);
  m->eye[0] = 3, m->eye[1] = 2, m->eye[2] = 5;
  m->object_count = 1;
  for (; line; line = strtok(NULL, "\n")) {
    char word[32] = "";
    if (strncmp(line, "# form ", 7) == 0) {
      /* These are prefix tests, so any other word after "# form " gives append form. */
      m->form = strncmp(line + 7, "block", 5) == 0 ? form_block : strncmp(line + 7, "records", 7) == 0 ? form_records
                                                                                                       : form_append;
    } else if (sscanf(line, "# object %d", &object) == 1) {
      /* object_count only grows: "# object 3" with no object 2 still declares three objects, and
         "# object 0" declares none. */
      if (object > m->object_count) m->object_count = object;
    } else if (strncmp(line, "# texture ", 10) == 0) {
      take_path(m->texture, sizeof m->texture, line + 10);
    } else if (strncmp(line, "# background ", 13) == 0) {
      take_path(m->background, sizeof m->background, line + 13);
    } else if (strncmp(line, "# reflection ", 13) == 0) {
      take_path(m->reflection, sizeof m->reflection, line + 13);
    } else if (strncmp(line, "# pixel-map-texture", 19) == 0) {
      m->pixel_map_texture = 1;
    } else if (sscanf(line, "# eye %f %f %f", &m->eye[0], &m->eye[1], &m->eye[2]) == 3) {
    } else if (sscanf(line, "%31s", word) == 1 && strcmp(word, "v") == 0 && m->position_count < MAX_VALUES) {
      float* p = m->positions[m->position_count++];
      /* The slot is counted before it is read, so "v 1 2" still adds a position, with z left at 0
         by the memset. */
      sscanf(line, "v %f %f %f", &p[0], &p[1], &p[2]);
    } else if (strcmp(word, "vn") == 0 && m->normal_count < MAX_VALUES) {
      float* n = m->normals[m->normal_count++];
      sscanf(line, "vn %f %f %f", &n[0], &n[1], &n[2]);
    } else if (strcmp(word, "vt") == 0 && m->uv_count < MAX_VALUES) {
      float* t = m->uvs[m->uv_count++];
      sscanf(line, "vt %f %f", &t[0], &t[1]);
    } else if (strcmp(word, "f") == 0 && m->face_count < MAX_FACES) {
      int* f = m->faces[m->face_count];
      /* Only corners of the full a/b/c form match. "f 1 2 3" and "f 1//1 ..." are dropped, and the
         slot is reused by the next face. A quad matches its first three corners, so it becomes one
         triangle. */
      if (sscanf(line, "f %d/%d/%d %d/%d/%d %d/%d/%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6], &f[7],
                 &f[8]) == 9) {
        for (int i = 0; i < 9; ++i) f[i] -= 1;
        m->face_object[m->face_count++] = object;
      }
    }
  }
}

static int index_ok(int index, int count) { return index >= 0 && index < count; }

/* Corners whose index is negative or past its table keep the zeros of the memset. The copies of 12
   and 8 bytes are three and two floats. */
static void triangle_of(const struct model* m, int face, ai_3d_triangle* t) {
  memset(t, 0, sizeof *t);
  t->object = (uint16_t)m->face_object[face];
  t->edge_flags = 7;
  for (int k = 0; k < 3; ++k) {
    const int* corner = m->faces[face] + 3 * k;
    if (index_ok(corner[0], m->position_count)) memcpy(t->position[k], m->positions[corner[0]], 12);
    if (index_ok(corner[1], m->uv_count)) memcpy(t->uv[k], m->uvs[corner[1]], 8);
    if (index_ok(corner[2], m->normal_count)) memcpy(t->normal[k], m->normals[corner[2]], 12);
  }
}

/* Each call's result is ORed into the answer, so any nonzero call makes the answer nonzero, though
   codes may blend. Block form sends the counts, then every table, then faces that point into the
   tables by index, unchecked. Records form fixes the count and numbers each triangle. Append form
   brackets unnumbered triangles between begin and end. */
static ai_3d_result hand_over_geometry(const ai_3d_file_format_suite* s, const struct model* m) {
  ai_3d_result result = 0;
  if (m->form == form_block) {
    ai_3d_geometry_counts counts = {(uint32_t)m->face_count, (uint32_t)m->position_count, (uint32_t)m->normal_count,
                                    (uint32_t)m->uv_count};
    result = s->begin_geometry_block(&counts);
    for (int i = 0; i < m->position_count; ++i) result |= s->set_position(i, m->positions[i]);
    for (int i = 0; i < m->normal_count; ++i) result |= s->set_normal(i, m->normals[i]);
    for (int i = 0; i < m->uv_count; ++i) result |= s->set_texture_vertex(i, m->uvs[i]);
    for (int f = 0; f < m->face_count; ++f) {
      ai_3d_face_description d;
      d.object = (int16_t)m->face_object[f];
      d.edge_flags = 7;
      for (int k = 0; k < 3; ++k) {
        d.position[k] = (uint32_t)m->faces[f][3 * k];
        d.uv[k] = (uint32_t)m->faces[f][3 * k + 1];
        d.normal[k] = (uint32_t)m->faces[f][3 * k + 2];
      }
      result |= s->set_face(f, &d);
    }
  } else if (m->form == form_records) {
    result = s->begin_triangle_records(m->face_count);
    for (int f = 0; f < m->face_count; ++f) {
      ai_3d_triangle t;
      triangle_of(m, f, &t);
      result |= s->set_triangle(f, &t);
    }
  } else {
    result = s->begin_triangle_append();
    for (int f = 0; f < m->face_count; ++f) {
      ai_3d_triangle t;
      triangle_of(m, f, &t);
      result |= s->append_triangle(&t);
    }
    result |= s->end_triangle_append();
  }
  return result;
}

/* A 4 x 3 map of warm and cool squares, pixel order 0: each pixel's bytes are mask, red, green
 * and blue in memory. */
static ai_3d_result attach_pixel_map(const ai_3d_file_format_suite* s) {
  /* Rows of 4 pixels of 4 bytes give a row_bytes of 16. With (x + y) % 2, pixel (0,0) is cool and
     (1,0) warm, which makes a checkerboard. */
  uint8_t pixels[3][4][4];
  ai_3d_pixel_map map;
  ai_3d_image* image = NULL;
  memset(&map, 0, sizeof map);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const int warm = (x + y) % 2;
      uint8_t* p = pixels[y][x];
      p[0] = 0xFF, p[1] = warm ? 0xF0 : 0x20, p[2] = warm ? 0x90 : 0x60, p[3] = warm ? 0x30 : 0xC0;
    }
  map.width = 4, map.height = 3, map.row_bytes = 16, map.pixel_order = 0, map.pixels = pixels;
  /* When the host cannot make the image, 1 is returned and nothing is attached. */
  if (s->new_document_from_pixel_map(&map, 0, 0, &image) != 0) return 1;
  return s->attach_texture_image(1, 2, image, 0);
}

/* The text and the model are static, which keeps about 16 KB of text and the model's large tables
   off the stack. Apart from a file that cannot be opened and a camera the host refuses, the call
   returns 0. The results of the texture, background, geometry and finish calls are only logged. */
static ai_3d_result import_model(const ai_3d_file_format_suite* s, const file_specification* file) {
  static char text[FILE_BYTES];
  static struct model m;
  const ai_3d_view_placement placement = {240, 240, 80, 360};
  ai_3d_camera camera = {4.0f, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}};
  ai_3d_ambient ambient = {{0.25f, 0.25f, 0.25f}, 1.0f};
  ai_3d_light light = {1.0f, {-0.4f, -0.5f, -1.0f}, {1, 1, 1}, 3};
  ai_3d_material white = {0.8f, 0.3f, 0.0f, 0x00FFFFFF};
  ai_3d_result result;
  if (!read_text(file, text)) return AI_CODE('F', 'I', 'L', 'E');
  parse(text, &m);
  /* Only the eye comes from the file; the target stays 0 0 0 and up stays 0 1 0. */
  memcpy(camera.eye, m.eye, sizeof camera.eye);
  s->begin_new_scene();
  s->set_new_scene_placement(&placement);
  result = s->new_scene_with_camera(&camera);
  log_line("Camera result=%ld", result, 0, 0, 0);
  /* The import is closed and stopped before any count or object is set. */
  if (result != 0) {
    s->close_import();
    return AI_STOP;
  }
  /* Objects are numbered from 1 and materials from 0, so object o gets material o - 1, and both
     counts are equal. */
  s->set_object_count((int16_t)m.object_count);
  s->set_material_count((int16_t)m.object_count);
  s->set_light_count(1);
  s->set_light(0, &light);
  s->set_ambient(&ambient);
  for (int o = 1; o <= m.object_count; ++o) {
    ai_3d_object_settings settings;
    memset(&settings, 0, sizeof settings);
    settings.material = (uint16_t)(o - 1);
    /* A slot or uv set of -1 leaves the channel unused; the texture branch below fills channel 0
       of object 1. */
    for (int c = 0; c < AI_3D_MAP_CHANNELS; ++c) settings.channel_slot[c] = -1, settings.channel_uv_set[c] = -1;
    snprintf(settings.name, sizeof settings.name, "Object %d", o);
    s->set_material((int16_t)(o - 1), &white);
    s->set_object((int16_t)o, &settings);
  }
  if (m.texture[0]) {
    ai_3d_object_settings settings;
    ai_3d_texture_user mesh = {1, 0, 4};
    /* The settings are read back before they change, so the name and material set in the loop
       above survive. */
    s->get_object(1, &settings);
    settings.channel_slot[0] = 0, settings.channel_uv_set[0] = 0, settings.channel_enabled[0] = 1;
    s->set_object(1, &settings);
    s->set_texture_kind(0, &mesh);
    log_line("Texture result=%ld", s->set_texture_file(0, m.texture), 0, 0, 0);
  }
  if (m.background[0]) {
    const ai_3d_background shown = {0x00000000, 1, {2, 0, 0}};
    s->set_background(&shown);
    log_line("Background result=%ld", s->set_background_file(m.background), 0, 0, 0);
  }
  if (m.reflection[0]) log_line("Reflection result=%ld", s->set_reflection_file(m.reflection), 0, 0, 0);
  if (m.pixel_map_texture) log_line("Pixel map result=%ld", attach_pixel_map(s), 0, 0, 0);
  /* The geometry goes last, after every scene setting, just before finish_import. */
  result = hand_over_geometry(s, &m);
  log_line("Geometry form=%ld result=%ld faces=%ld", m.form, result, m.face_count, 0);
  /* The close hook hands these back as its first and second values, and the tests compare them
     with the "Close hook" line. */
  s->set_importer_values(17, 42);
  result = s->finish_import();
  log_line("Finish result=%ld", result, 0, 0, 0);
  return 0;
}

/* The path is formatted twice. For example, "Background file=%s result=%%ld" with the path
   "/a/sky.pict" becomes "Background file=sky.pict result=%ld", and log_line then fills in the
   result. A path without '/' is used whole. */
static void log_path(const char* format, ai_3d_result (*get)(char* path)) {
  static char path[AI_3D_PATH_SIZE];
  const ai_3d_result result = get(path);
  const char* leaf = strrchr(path, '/');
  char line[300];
  snprintf(line, sizeof line, format, leaf ? leaf + 1 : path);
  log_line(line, result, 0, 0, 0);
}

static ai_3d_result describe_model(const ai_3d_file_format_suite* s) {
  int16_t objects = 0;
  /* Without an object count no path or object is logged. */
  if (s->get_object_count(&objects) != 0) return AI_NO_DOCUMENT;
  log_path("Background file=%s result=%%ld", s->get_background_file_path);
  log_path("Reflection file=%s result=%%ld", s->get_reflection_file_path);
  for (int16_t o = 1; o <= objects; ++o) {
    ai_3d_object_description* d = NULL;
    const ai_3d_result result = s->get_object_description(o, &d);
    /* A failed description is logged with its result and skipped, so the other objects are still
       described. */
    if (result != 0 || !d) {
      log_line("Describe object=%ld result=%ld", o, result, 0, 0);
      continue;
    }
    log_line("Describe object=%ld triangles=%ld positions=%ld normals=%ld", o, (long)d->triangle_count,
             (long)d->position_count, (long)d->normal_count);
    /* Each description is disposed right after it is logged. */
    s->dispose_object_description(d);
  }
  return 0;
}

ai_result obj_module_main(const char* selector, void* message) {
  ai_message_record* header = (ai_message_record*)message;
  const ai_3d_file_format_suite* suite = NULL;
  if (strcmp(selector, AI_STARTUP_SELECTOR) == 0) {
    const ai_file_format_suite* formats = NULL;
    /* At startup the two formats are registered, the reader with reference 1 and the writer with
       reference 2. */
    if (header->basic_suite->acquire_suite("AI File Format Suite", 4, (const void**)&formats) != 0) return AI_NO_SUITE;
    add_format(formats, (void*)1, "Test OBJ Model", ai_option_read);
    add_format(formats, (void*)2, "Test Model Writer", ai_option_write);
    return 0;
  }
  if (strcmp(selector, AI_FILE_CLOSE_HOOK_SELECTOR) == 0) {
    /* The close hook reads the whole message as a close-hook record. */
    const ai_3d_close_hook_message* hook = (const ai_3d_close_hook_message*)message;
    log_line("Close hook first=%ld second=%ld", (long)hook->first_value, (long)hook->second_value, 0, 0);
    return 0;
  }
  /* Every other selector is answered with 0 and does nothing. */
  if (strcmp(selector, AI_GO_FILE_FORMAT_SELECTOR) != 0) return 0;
  if (header->basic_suite->acquire_suite(AI_3D_FILE_FORMAT_SUITE, 1, (const void**)&suite) != 0) return AI_NO_SUITE;
  const ai_file_format_message* go = (const ai_file_format_message*)message;
  return go->option == ai_option_write ? describe_model(suite) : import_model(suite, &go->file);
}
