// The install step of the BMP, PCX and Targa readers.
#include "fileformats/pc_images/pc_image_readers.h"

#include "fileformats/image_kinds.h"

void install_pc_image_readers() {
  install_image_reader(four_cc("BMP "), read_bmp, bmp_size_probe);
  install_image_reader(four_cc("PCX "), read_pcx, pcx_size_probe);
  install_image_reader(four_cc("TPIC"), read_tga, tga_size_probe);
}
