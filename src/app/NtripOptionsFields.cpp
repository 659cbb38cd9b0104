/*
 * Copies check marks and texts out of the named controls into plain structs, unparsed, so
 * half-typed text passes through as it stands. casterRequestFields calls ntripOptionsText, which
 * calls referencePositionText, so one call gathers them all.
 */
#include "app/NtripOptionsFields.h"

ReferencePositionText referencePositionText(const ControlsByName& controls) {
    return {controls.text("LatitudeMaskEdit"), controls.text("LongitudeMaskEdit"), controls.text("HeightEdit")};
}

NtripOptionsText ntripOptionsText(const ControlsByName& controls) {
    using namespace ntrip_controls;
    NtripOptionsText text;
    text.ntrip2 = controls.isChecked(kNtrip2);
    text.tls = controls.isChecked(kTls);
    text.tlsPin = controls.text(kTlsPin);
    text.sendGga = controls.isChecked(kSendGga);
    text.ggaFromReference = controls.isChecked(kGgaFromReference);
    text.period = controls.text(kGgaPeriod);
    text.latitude = controls.text(kGgaLatitude);
    text.longitude = controls.text(kGgaLongitude);
    text.height = controls.text(kGgaHeight);
    text.reference = referencePositionText(controls);
    return text;
}

CasterRequestFields casterRequestFields(const ControlsByName& controls) {
    // The braces match values by position, not by name, so the order of these texts matters.
    return {controls.text("LoginEdit"),  controls.text("PasswordEdit"), controls.text("MNTEdit"),
            controls.text("IPMaskEdit"), controls.text("PortEdit"),     ntripOptionsText(controls)};
}
