/*
 * A single X-macro list names every control word the reader tells apart, and expanding it with a
 * one-argument macro generates the Kw enumerators in list order. Unknown sits before the list and
 * Count after it, so every listed word gets a value from 1 up and Count equals the number of
 * listed words plus one. lookupKeyword maps a word's letters to one of these values. Control words
 * that are C++ keywords (operator, do, template, private) appear with a trailing underscore, since
 * the bare word could not be an enumerator. The group headings inside the list are comments only
 * and do not split the enum.
 */
#pragma once
// The control words the reader acts on. Anything not listed is looked up as
// Kw::Unknown and ignored (or skipped whole when it starts a \* destination).

#include <cstdint>
#include <string_view>

namespace rtf {

// clang-format off
#define RTF_KEYWORDS(X) \
    /* header */ \
    X(rtf) X(ansi) X(mac) X(pc) X(pca) X(ansicpg) X(deff) X(uc) X(u) X(upr) X(ud) \
    X(fonttbl) X(f) X(fcharset) X(fprq) X(cpg) X(falt) X(fnil) X(froman) X(fswiss) \
    X(fmodern) X(fscript) X(fdecor) X(ftech) X(fbidi) \
    X(colortbl) X(red) X(green) X(blue) \
    X(stylesheet) X(s) X(cs) X(ds) X(ts) \
    X(info) X(title) X(subject) X(author) X(keywords) X(doccomm) X(operator_) X(company) \
    X(creatim) X(revtim) X(printim) X(yr) X(mo) X(dy) X(hr) X(min) X(sec) \
    X(listtable) X(list) X(listid) X(listlevel) X(levelnfc) X(levelnfcn) X(levelstartat) \
    X(leveltext) X(listoverridetable) X(listoverride) X(ls) X(ilvl) \
    X(paperw) X(paperh) X(margl) X(margr) X(margt) X(margb) X(gutter) X(landscape) \
    X(margmirror) X(background) X(viewbksp) \
    /* characters */ \
    X(plain) X(fs) X(b) X(i) X(ul) X(ulnone) X(uld) X(uldash) X(uldashd) X(uldashdd) \
    X(uldb) X(ulhwave) X(ulldash) X(ulth) X(ulthd) X(ulthdash) X(ulthdashd) X(ulthdashdd) \
    X(ulthldash) X(ululdbwave) X(ulw) X(ulwave) X(strike) X(striked) X(cf) X(cb) \
    X(highlight) X(chcbpat) X(up) X(dn) X(super) X(sub) X(nosupersub) X(caps) X(scaps) \
    X(v) X(webhidden) X(outl) X(shad) X(expnd) X(expndtw) X(lang) \
    /* paragraphs */ \
    X(pard) X(par) X(ql) X(qr) X(qc) X(qj) X(qd) X(li) X(ri) X(fi) X(lin) X(rin) X(sb) X(sa) \
    X(sl) X(slmult) X(tx) X(tqr) X(tqc) X(tqdec) X(tb) X(tldot) X(tlhyph) X(tlul) X(tlth) \
    X(tleq) X(tlmdot) X(keep) X(keepn) X(pagebb) X(intbl) X(itap) X(line) X(tab) X(page) \
    X(sect) X(sectd) X(column) X(cbpat) \
    X(brdrt) X(brdrb) X(brdrl) X(brdrr) X(brdrbox) X(brdrbar) X(brdrbtw) X(brdrw) X(brdrcf) \
    X(brsp) X(brdrnone) X(brdrs) X(brdrth) X(brdrsh) X(brdrdb) X(brdrdot) X(brdrdash) \
    X(brdrhair) X(brdrtriple) X(brdrinset) X(brdroutset) X(brdrdashsm) X(brdrdashd) \
    X(brdrdashdd) X(brdrwavy) X(brdrengrave) X(brdremboss) X(brdrframe) \
    X(chbrdr) X(pgbrdrt) X(pgbrdrb) X(pgbrdrl) X(pgbrdrr) \
    /* legacy numbering */ \
    X(pn) X(pnlvl) X(pnlvlblt) X(pnlvlbody) X(pnlvlcont) X(pndec) X(pnlcltr) X(pnucltr) \
    X(pnlcrm) X(pnucrm) X(pnord) X(pncard) X(pnordt) X(pncardt) X(pnstart) X(pntxtb) \
    X(pntxta) X(pntext) X(listtext) X(pnseclvl) \
    /* tables */ \
    X(trowd) X(cellx) X(cell) X(row) X(nestcell) X(nestrow) X(nesttableprops) \
    X(nonesttables) X(trleft) X(trqc) X(trql) X(trqr) X(trgaph) X(trhdr) \
    X(clbrdrt) X(clbrdrb) X(clbrdrl) X(clbrdrr) X(clcbpat) X(clvmgf) X(clvmrg) X(clmgf) \
    X(clmrg) X(clvertalt) X(clvertalc) X(clvertalb) \
    X(trbrdrt) X(trbrdrb) X(trbrdrl) X(trbrdrr) X(trbrdrh) X(trbrdrv) \
    /* pictures and objects */ \
    X(pict) X(pngblip) X(jpegblip) X(emfblip) X(wmetafile) X(dibitmap) X(wbitmap) X(macpict) \
    X(pmmetafile) X(picw) X(pich) X(picwgoal) X(pichgoal) X(picscalex) X(picscaley) X(bin) \
    X(shppict) X(nonshppict) X(object) X(result) X(shp) X(shprslt) X(sn) X(sv) X(sp) \
    X(shptxt) X(dptxbxtext) \
    /* fields, notes, headers */ \
    X(field) X(fldinst) X(fldrslt) X(footnote) X(chftn) X(ftnalt) X(ftnnar) X(ftnnalc) X(ftnnauc) \
    X(ftnnrlc) X(ftnnruc) X(aftnnar) X(aftnnalc) X(aftnnauc) X(aftnnrlc) X(aftnnruc) \
    X(header) X(headerl) X(headerr) X(headerf) X(footer) X(footerl) X(footerr) X(footerf) \
    /* special characters */ \
    X(emdash) X(endash) X(emspace) X(enspace) X(qmspace) X(bullet) X(lquote) X(rquote) \
    X(ldblquote) X(rdblquote) X(zwj) X(zwnj) X(zwbo) X(zwnbo) X(ltrmark) X(rtlmark) \
    /* destinations read past whole */ \
    X(mmath) X(do_) X(xe) X(tc) X(tcn) X(txe) X(rxe) X(ftnsep) X(ftnsepc) X(ftncn) \
    X(aftnsep) X(aftnsepc) X(aftncn) X(filetbl) X(revtbl) X(rsidtbl) X(pgdsctbl) X(template_) \
    X(annotation) X(atnid) X(atnauthor) X(private_) X(bkmkstart) X(bkmkend) X(objdata) \
    X(objclass) X(objname) X(shpinst) X(generator) X(listname) X(levelnumbers) X(picprop) \
    X(docvar) X(userprops) X(xmlnstbl) X(themedata) X(colorschememapping) X(latentstyles) \
    X(datastore) X(fchars) X(lchars) X(panose) X(fname) X(keycode) X(blipuid) X(comment) \
    X(lfolevel)
// clang-format on

enum class Kw : std::uint16_t {
    // Zero, so a value-initialized Kw is Unknown and no listed word can be mistaken for it; the
    // first listed word, rtf, gets 1.
    Unknown = 0,
// Each X(name) becomes "name,", so enumerator values follow the list's order exactly; inserting a
// word anywhere in the list renumbers every word after it.
#define RTF_KW_ENUM(name) name,
    // Count, right after the last expanded word, can size an array indexed by any Kw value,
    // Unknown included.
    RTF_KEYWORDS(RTF_KW_ENUM)
#undef RTF_KW_ENUM
    Count
};

// The keyword for a control word's letters (case sensitive), or Kw::Unknown.
Kw lookupKeyword(std::string_view name);

} // namespace rtf
