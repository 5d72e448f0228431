// The bench sphere as OSMesa's llvmpipe draws it, the reference of the 3D benchmarks: the mesh
// as flat vertex and normal arrays, drawn depth-tested and Gouraud-lit with a specular material
// into a frame of our own, seen along -z through an orthographic view `half_width` units either
// side of the centre. The caller adds the lights once the view is made (its context is current).
#pragma once

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdint>
#include <vector>

#include "bench/scene3d/bench_sphere.h"

class osmesa_sphere_view {
 public:
  osmesa_sphere_view(int triangles, int width, int height, double half_width)
      : frame_(4 * size_t(width) * size_t(height)) {
    for (const triangle_record& t : sphere_mesh(rings_for(triangles)))
      for (int k = 0; k < 3; ++k) {
        corners_.insert(corners_.end(), {t.position[k].x, t.position[k].y, t.position[k].z});
        normals_.insert(normals_.end(), {t.vertex_normal[k].x, t.vertex_normal[k].y, t.vertex_normal[k].z});
      }
    context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context_ && !OSMesaMakeCurrent(context_, frame_.data(), GL_UNSIGNED_BYTE, width, height)) {
      OSMesaDestroyContext(context_);
      context_ = nullptr;
    }
    if (!context_) return;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double half_height = half_width * height / width;
    glOrtho(-half_width, half_width, -half_height, half_height, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    const float specular[4] = {0.4f, 0.4f, 0.4f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32);
    glShadeModel(GL_SMOOTH);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners_.data());
    glNormalPointer(GL_FLOAT, 0, normals_.data());
  }
  ~osmesa_sphere_view() {
    if (context_) OSMesaDestroyContext(context_);
  }
  osmesa_sphere_view(const osmesa_sphere_view&) = delete;
  osmesa_sphere_view& operator=(const osmesa_sphere_view&) = delete;

  bool ready() const { return context_ != nullptr; }
  const uint8_t* frame() const { return frame_.data(); }

  // One frame: cleared, every triangle drawn, and the drawing finished.
  void draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(corners_.size() / 3));
    glFinish();
  }

 private:
  std::vector<uint8_t> frame_;
  std::vector<float> corners_, normals_;
  OSMesaContext context_ = nullptr;
};
