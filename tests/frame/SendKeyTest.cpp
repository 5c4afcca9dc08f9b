// The keystroke sender's reading of key texts into key steps, and the keys each step is sent
// with through Qt and through X11.
#include <gtest/gtest.h>

#include "FuncaoGlobal/USendKey.h"

namespace {

// Checks both halves of the keystroke sender: a key text is read into PassoTecla steps, and a step
// is turned into a Qt key, its text and an X11 keysym. The expected steps come from two small
// builders, one filling caractere and the other teclaVirtual, with the field left out keeping its
// default. Both take their flags in the order shift, alt, ctrl.
PassoTecla tecla(QChar c, bool shift = false, bool alt = false, bool ctrl = false)
{
    return {.shift = shift, .alt = alt, .ctrl = ctrl, .caractere = c};
}

PassoTecla nomeada(int vk, bool shift = false, bool alt = false, bool ctrl = false)
{
    return {.shift = shift, .alt = alt, .ctrl = ctrl, .teclaVirtual = vk};
}

TEST(SendKey, TextosEmPassos)
{
    // A symbol is held as its unshifted key plus shift, so "!" becomes '1' with shift, while a
    // letter keeps its case: "Ab" gives 'A' with shift, then 'b'. An unknown name yields no step
    // and reading goes on after its bracket.
    const struct {
        QString teclas;
        std::vector<PassoTecla> passos;
    } casos[] = {
        {"[Return]", {nomeada(0x0D)}},
        {"[ rEtUrN ]", {nomeada(0x0D)}},
        {"{^c}", {tecla('c', false, false, true)}},
        {"a!", {tecla('a'), tecla('1', true)}},
        {"[Bogus]x", {tecla('x')}},
        {"Ab", {tecla('A', true), tecla('b')}},
        {"{!&^[F5]}", {nomeada(0x74, true, true, true)}},
        {"@:", {tecla('\'', true), tecla(';', true)}},
        {"{^(}", {tecla('9', true, false, true)}},  // a shifted key inside braces keeps its modifiers
        {"[NumPad7][F24][Scroll]", {nomeada(0x67), nomeada(0x87), nomeada(0x91)}},
        {"[Return", {nomeada(0x0D)}},  // an unclosed name runs to the end
    };
    for (const auto& caso : casos)
        EXPECT_EQ(PassosTeclas(caso.teclas), caso.passos) << caso.teclas.toStdString();
}

TEST(SendKey, ReescritaDosCaracteresComShift)
{
    EXPECT_EQ(ReescreveShift("a!b"), "a{!1}b");
    // Outside braces & and ^ are characters to type, so they become shift with 7 and shift with 6.
    EXPECT_EQ(ReescreveShift("&{&x}^"), "{!7}{&x}{!6}") << "modifiers after { stay modifiers";
    EXPECT_EQ(ReescreveShift(QString::fromUtf8("£¬|")), "{!3}{!`}{!\\}");
    EXPECT_EQ(UnidadesTeclas("x[Tab]{^v}y"), (QStringList{"x", "[Tab]", "{^v}", "y"}));
    EXPECT_EQ(TeclaVirtualPorNome("snapshot"), 0x2C);
    EXPECT_EQ(TeclaVirtualPorNome("Nada"), 0);
}

TEST(SendKey, TeclasQtEKeysymsX11)
{
    // The keysym is that of the key without shift: '1' with shift gives the text "!" but keysym
    // 0x31. Ctrl empties the text and leaves key and keysym as they are.
    const struct {
        PassoTecla passo;
        int qt;
        QString texto;
        unsigned long keysym;
    } casos[] = {
        {nomeada(0x0D), Qt::Key_Return, "\r", 0xff0d},
        {tecla('a'), Qt::Key_A, "a", 0x61},
        {tecla('A', true), Qt::Key_A, "A", 0x61},
        {tecla('1', true), Qt::Key_1, "!", 0x31},
        {tecla('c', false, false, true), Qt::Key_C, "", 0x63},
        {nomeada(0x65), Qt::Key_5, "", 0xffb5},
        {nomeada(0x87), Qt::Key_F24, "", 0xffd5},
        {nomeada(0x2E), Qt::Key_Delete, "", 0xffff},
        {nomeada(0x01), 0, "", 0},  // a mouse button is no key
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(TeclaQt(caso.passo), caso.qt);
        EXPECT_EQ(TextoTecla(caso.passo), caso.texto);
        EXPECT_EQ(KeysymDoPasso(caso.passo), caso.keysym);
    }
}

}  // namespace
