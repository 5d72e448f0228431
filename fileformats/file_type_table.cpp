// The 46 file kinds, in their fixed order.
#include "fileformats/file_type_table.h"

#include <algorithm>

const FileTypeRow program_file_types[file_type_count] = {
    {four_cc("RIFF"), "RIF", 0}, {four_cc("TIFF"), "TIF", 0}, {four_cc("PICT"), "PCT", 0},
    {four_cc("PCX "), "PCX", 0}, {four_cc("BMP "), "BMP", 0}, {four_cc("TPIC"), "TGA", 0},
    {four_cc("GIFf"), "GIF", 0}, {four_cc("QJPB"), "BRS", 0}, {four_cc("QJPF"), "FRS", 0},
    {four_cc("QJPP"), "PAP", 0}, {four_cc("EPSF"), "EPS", 0}, {four_cc("QJSE"), "SSK", 0},
    {four_cc("LWFN"), "PFB", 0}, {four_cc("QJST"), "SET", 0}, {four_cc("QJBL"), "BLK", 0},
    {four_cc("TEXT"), "TXT", 0}, {four_cc("EPSI"), "EPI", 0}, {four_cc("8BAM"), "8BA", 0},
    {four_cc("8BEM"), "8BE", 0}, {four_cc("8BFM"), "8BF", 0}, {four_cc("8BPI"), "8BP", 0},
    {four_cc("8EFF"), "EFF", 0}, {four_cc("8BPS"), "PSD", 0}, {four_cc("PICD"), "POR", 0},
    {four_cc("PCST"), "PCS", 0}, {four_cc("QJFS"), "FRM", 0}, {four_cc("QJGZ"), "GRD", 0},
    {four_cc("QJWZ"), "WEV", 0}, {four_cc("QJLZ"), "LIT", 0}, {four_cc("QJIZ"), "IFC", 0},
    {four_cc("AVI "), "AVI", 0}, {four_cc("JPEG"), "JPG", 0}, {four_cc("R6SD"), "SSD", 0},
    {four_cc("PYRA"), "PYR", 0}, {four_cc("ARTF"), "ART", 0}, {four_cc("PATL"), "PTL", 0},
    {four_cc("NOZL"), "NZL", 0}, {four_cc("rsrc"), "RSR", 0}, {four_cc("ART5"), "AI", 0},
    {four_cc("3DMF"), "3MF", 0}, {four_cc("MODL"), "VDU", 0}, {four_cc("ARPI"), "ARP", 0},
    {four_cc("DXF "), "DXF", 0}, {four_cc("3DSM"), "3DS", 0}, {four_cc("OBJ "), "OBJ", 0},
    {four_cc("NFF "), "NFF", 0},
};

void register_program_file_types() {
  // The table's extensions have three letters; TIFF and JPEG files are also named *.tiff, *.jpeg.
  FileTypeRow rows[file_type_count + 2];
  std::copy(program_file_types, program_file_types + file_type_count, rows);
  rows[file_type_count] = {four_cc("TIFF"), "TIFF", 0};
  rows[file_type_count + 1] = {four_cc("JPEG"), "JPEG", 0};
  register_file_types(rows, file_type_count + 2);
}
