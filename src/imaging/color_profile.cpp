// Embedded colour profiles to sRGB through Little CMS, each transform with its own context so
// that nothing is shared between threads and nothing is logged.
#include "color_profile.h"

#include <lcms2.h>

namespace lustrowidy::detail {
namespace {

// Installed as the context's log handler so that Little CMS reports nothing; its failures still
// show as null handles and a null transform, which ToSrgb turns into a null result.
void IgnoreLcmsError(cmsContext, cmsUInt32Number, const char*) {}

// Closes its profile when the block in ToSrgb ends, on every path, whether or not a transform was
// made from it.
struct Profile {
  cmsHPROFILE handle = nullptr;
  ~Profile() {
    if (handle != nullptr) cmsCloseProfile(handle);
  }
};

// Only a depth of 16 picks the 16-bit layouts; any other depth is read as 8 bits. Inverted CMYK
// picks the reversed layouts, so stored 0 reads as full ink. The last return only serves a model
// value outside the enum.
cmsUInt32Number InputFormat(ColorModel model, int bits, bool invertedCmyk) {
  const bool wide = bits == 16;
  switch (model) {
    case ColorModel::Grey:
      return wide ? TYPE_GRAY_16 : TYPE_GRAY_8;
    case ColorModel::Rgb:
      return wide ? TYPE_RGB_16 : TYPE_RGB_8;
    case ColorModel::Cmyk:
      if (invertedCmyk) return wide ? TYPE_CMYK_16_REV : TYPE_CMYK_8_REV;
      return wide ? TYPE_CMYK_16 : TYPE_CMYK_8;
  }
  return TYPE_RGB_8;
}

cmsColorSpaceSignature SpaceOf(ColorModel model) {
  switch (model) {
    case ColorModel::Grey:
      return cmsSigGrayData;
    case ColorModel::Rgb:
      return cmsSigRgbData;
    case ColorModel::Cmyk:
      return cmsSigCmykData;
  }
  return cmsSigRgbData;
}

}  // namespace

std::unique_ptr<ColorProfileTransform> ColorProfileTransform::ToSrgb(
    std::span<const std::uint8_t> bytes, ColorModel model, int bits, bool invertedCmyk) {
  // An empty or oversized profile gives null before any context is made, so nothing needs freeing.
  if (bytes.empty() || bytes.size() > kMaxColorProfileBytes) return nullptr;
  // A context of its own for each transform: no state is shared with other transforms or threads.
  cmsContext context = cmsCreateContext(nullptr, nullptr);
  if (context == nullptr) return nullptr;
  cmsSetLogErrorHandlerTHR(context, IgnoreLcmsError);
  cmsHTRANSFORM transform = nullptr;
  {
    Profile source{cmsOpenProfileFromMemTHR(context, bytes.data(),
                                            static_cast<cmsUInt32Number>(bytes.size()))};
    Profile srgb{cmsCreate_sRGBProfileTHR(context)};
    // The profile's colour space must match the model, or the input layout handed to Little CMS
    // would not fit the profile's channels.
    if (source.handle != nullptr && srgb.handle != nullptr &&
        cmsGetColorSpace(source.handle) == SpaceOf(model)) {
      const cmsProfileClassSignature kind = cmsGetDeviceClass(source.handle);
      // Only these four classes describe a device's colours; link, abstract and named-colour
      // profiles are refused.
      const bool describesDevice = kind == cmsSigInputClass || kind == cmsSigDisplayClass ||
                                   kind == cmsSigOutputClass || kind == cmsSigColorSpaceClass;
      if (describesDevice) {
        transform =
            cmsCreateTransformTHR(context, source.handle, InputFormat(model, bits, invertedCmyk),
                                  srgb.handle, TYPE_BGR_8, INTENT_PERCEPTUAL, 0);
      }
    }
  }
  // The profiles are already closed by the end of the block above, so the context is all that is
  // left to free.
  if (transform == nullptr) {
    cmsDeleteContext(context);
    return nullptr;
  }
  return std::unique_ptr<ColorProfileTransform>(new ColorProfileTransform(context, transform));
}

ColorProfileTransform::~ColorProfileTransform() {
  // The transform is deleted before the context it was made in.
  cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
  cmsDeleteContext(static_cast<cmsContext>(context_));
}

void ColorProfileTransform::convert(const void* in, std::uint8_t* outBgr,
                                    int count) const noexcept {
  // A count of zero or less does nothing.
  if (count > 0) {
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), in, outBgr,
                   static_cast<cmsUInt32Number>(count));
  }
}

}  // namespace lustrowidy::detail
