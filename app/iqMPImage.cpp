/*
 * Builds the image by loading it at once from the given path.
 */
#include "app/iqMPImage.h"

iqMPImage::iqMPImage(const char* utf8Path)
{
    Load(utf8Path);
}
