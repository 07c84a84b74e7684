// The panel tables: "LWXPanel" and "LWPanelServices" with its controls' functions. A fault in
// a call (what the module handed wrongly) is recorded with the panel service it called.
#include "host/panels/xpanel_drawing.h"
#include "host/run/module_tables.h"
#include "host/run/serve.h"

namespace quarn::host {

namespace {

void xpanelFault(Host& host, const char* fault) {
    host.xpanels().recordFault(fault);
}
void lwpanelFault(Host& host, const char* fault) {
    host.lwpanels().recordFault(fault);
}

// An entry that calls the panel service alone.
template <class Result, class Body>
Result serveOnXPanels(Result failed, Body&& body) noexcept {
    return serve(
        failed, [&](Host& host) { return body(host.xpanels()); }, xpanelFault);
}
template <class Body>
void serveOnXPanels(Body&& body) noexcept {
    serveOnXPanels(0, [&](XPanelService& service) {
        body(service);
        return 0;
    });
}

template <class Result, class Body>
Result serveOnLWPanels(Result failed, Body&& body) noexcept {
    return serve(
        failed, [&](Host& host) { return body(host.lwpanels()); }, lwpanelFault);
}
template <class Body>
void serveOnLWPanels(Body&& body) noexcept {
    serveOnLWPanels(0, [&](LWPanelService& service) {
        body(service);
        return 0;
    });
}

extern "C" LWXPanelID xpCreate(int type, LWXPanelControl* controls) {
    return serve(
        LWXPanelID{},
        [&](Host& host) {
            return host.faults().failHere("an XPanel") ? LWXPanelID{}
                                                       : host.xpanels().create(type, controls);
        },
        xpanelFault);
}
extern "C" void xpDestroy(LWXPanelID panel) {
    serveOnXPanels([&](XPanelService& service) { service.destroyByModule(panel); });
}
extern "C" void xpDescribe(LWXPanelID panel, LWXPanelDataDesc* data, LWXpGetFunc* get,
                           LWXpSetFunc* set) {
    serveOnXPanels([&](XPanelService& service) { service.describe(panel, data, get, set); });
}
extern "C" void xpHint(LWXPanelID panel, unsigned int id, LWXPanelHint* hints) {
    serveOnXPanels([&](XPanelService& service) { service.hint(panel, id, hints); });
}
extern "C" void* xpGetData(LWXPanelID panel, unsigned int id) {
    return serveOnXPanels(static_cast<void*>(nullptr),
                          [&](XPanelService& service) { return service.getData(panel, id); });
}
extern "C" void xpSetData(LWXPanelID panel, unsigned int id, void* data) {
    serveOnXPanels([&](XPanelService& service) { service.setData(panel, id, data); });
}
extern "C" void* xpFormGet(LWXPanelID panel, unsigned int vid) {
    return serveOnXPanels(static_cast<void*>(nullptr),
                          [&](XPanelService& service) { return service.formGet(panel, vid); });
}
extern "C" void xpFormSet(LWXPanelID panel, unsigned int vid, void* value) {
    serveOnXPanels([&](XPanelService& service) { service.formSet(panel, vid, value); });
}
extern "C" void xpViewInst(LWXPanelID panel, void* instance) {
    serveOnXPanels([&](XPanelService& service) { service.viewInstance(panel, instance); });
}
extern "C" void xpViewRefresh(LWXPanelID panel) {
    serveOnXPanels([&](XPanelService& service) { service.viewRefresh(panel); });
}
// Nobody sits at this host: a posted panel counts as accepted, an opened one as shown.
extern "C" int xpPost(LWXPanelID panel) {
    return serveOnXPanels(
        0, [&](XPanelService& service) { return service.find(panel) != nullptr ? 1 : 0; });
}
extern "C" int xpOpen(LWXPanelID panel) {
    return xpPost(panel);
}

extern "C" LWPanelID panCreate(const char* title, void*) {
    return serve(
        LWPanelID{},
        [&](Host& host) {
            return host.faults().failHere("a classic panel") ? LWPanelID{}
                                                             : host.lwpanels().create(title);
        },
        lwpanelFault);
}
extern "C" void panDestroy(LWPanelID panel) {
    serveOnLWPanels([&](LWPanelService& service) { service.destroy(panel); });
}
extern "C" int panOpen(LWPanelID panel, int flags) {
    return serveOnLWPanels(0, [&](LWPanelService& service) { return service.open(panel, flags); });
}
extern "C" void panDraw(LWPanelID panel, int mode) {
    serveOnLWPanels([&](LWPanelService& service) { service.draw(panel, mode); });
}
extern "C" void panClose(LWPanelID panel) {
    serveOnLWPanels([&](LWPanelService& service) { service.close(panel); });
}
extern "C" void panGet(LWPanelID panel, int tag, void* value) {
    serveOnLWPanels([&](LWPanelService& service) { service.get(panel, tag, value); });
}
extern "C" void panSet(LWPanelID panel, int tag, void* value) {
    serveOnLWPanels([&](LWPanelService& service) { service.set(panel, tag, value); });
}
extern "C" LWControl* panAddControl(LWPanelID panel, const char* kind, LWPanControlDesc* desc,
                                    const char* label) {
    return serveOnLWPanels(static_cast<LWControl*>(nullptr), [&](LWPanelService& service) {
        return service.addControl(panel, kind, desc, label);
    });
}
extern "C" void ctlGet(LWControl* control, int tag, LWValue* value) {
    serveOnLWPanels([&](LWPanelService& service) { service.controlGet(control, tag, value); });
}
extern "C" void ctlSet(LWControl* control, int tag, LWValue* value) {
    serveOnLWPanels([&](LWPanelService& service) { service.controlSet(control, tag, value); });
}
extern "C" void ctlDraw(LWControl* control, int mode) {
    serveOnLWPanels([&](LWPanelService& service) { service.controlDraw(control, mode); });
}

} // namespace

LWXPanelFuncs* xpanelTable() {
    static LWXPanelFuncs funcs{LWXPANEL_VERSION, drawFunctions(), &xpCreate,   &xpDestroy,
                               &xpDescribe,      &xpHint,         &xpGetData,  &xpSetData,
                               &xpFormGet,       &xpFormSet,      &xpViewInst, &xpViewRefresh,
                               &xpPost,          &xpOpen};
    return &funcs;
}

LWPanelFuncs* lwpanelTable() {
    static LWPanelFuncs funcs{LWPANEL_SERVICES_VERSION,
                              &panCreate,
                              &panDestroy,
                              &panOpen,
                              &panDraw,
                              &panClose,
                              &panGet,
                              &panSet,
                              &panAddControl};
    return &funcs;
}

LWControl classicControlFunctions() {
    return LWControl{&ctlDraw, &ctlGet, &ctlSet, nullptr};
}

} // namespace quarn::host
