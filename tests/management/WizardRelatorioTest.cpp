// The wizard's model: the chosen fields, the command of step 4 and the request lines.
#include <gtest/gtest.h>

#include <map>

#include "management/telas/UWizardRelatorio.h"

namespace {

// The bytes of the literal are read as UTF-8, which the accented texts below, such as PERÍODO and
// À, depend on.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Every part of this report record comes back in an expectation below: the procedure in
// DefineComando, and the template, both cells and the id 2501 in linhasPedido. marcaTodas takes
// the labels first and the columns second; here both lists are equal.
WizardRelatorio producao()
{
    WizardRelatorio w;
    w.relatorio = {WizardRelatorio::Producao, S("dbo.stored_rel_producao"), S("m.xlsx"), S("A1"), S("A3"), 2501};
    w.marcaTodas({S("[numero_nd]"), S("[receita]")}, {S("[numero_nd]"), S("[receita]")});
    return w;
}

// Both tax numbers have 14 digits, so the tests can tell where the model cuts them to the first
// eight and where it sends them whole.
FiltrosWizard filtros()
{
    FiltrosWizard f;
    f.inicio = QDate(2026, 12, 1);
    f.fim = QDate(2026, 12, 31);
    f.origem = S("GRU");
    f.terceiro = S("12345678000199");
    f.remetente = S("99999999000100");
    f.grupoCliente = S("ABC - Grupo ABC");
    return f;
}

TEST(WizardRelatorio, EscolhaDeCamposMarcaDesmarcaEMove)
{
    WizardRelatorio w;
    w.marca(S("A"), S("a"));
    w.marca(S("B"), S("b"));
    w.marca(S("C"), S("c"));
    EXPECT_EQ(w.sobe(0), 0) << "the first entry stays";
    EXPECT_EQ(w.desce(2), 2) << "the last entry stays";
    EXPECT_EQ(w.colunas(), (QStringList{S("a"), S("b"), S("c")}));
    // sobe and desce return the row where the entry ends up, so a caller can keep it selected; at
    // either edge the same row comes back. Moving row 0 down swaps a with b and returns 1.
    EXPECT_EQ(w.desce(0), 1);
    EXPECT_EQ(w.colunas(), (QStringList{S("b"), S("a"), S("c")}));
    EXPECT_EQ(w.rotulos(), (QStringList{S("B"), S("A"), S("C")})) << "labels move with their columns";
    // desmarca is given the label, not the column. A stands at row 1 by now, and removing it
    // leaves b, c in their order.
    w.desmarca(S("A"));
    EXPECT_EQ(w.textoColunas(), S("b, c"));
    w.marcaTodas({S("X"), S("Y")}, {S("x"), S("y")});
    EXPECT_EQ(w.textoColunas(), S("x, y")) << "Marcar Todas gives exactly the report's columns";
}

TEST(WizardRelatorio, ComandoComOsFiltrosDoCatalogo)
{
    // The catalogue gives each control the parameter name to put before its value. The text NULL
    // drops the control altogether, while a control with no entry gets an empty alias and its
    // value is still written.
    const std::map<QString, QString> catalogo{{S("edt_DataInicio"), S("@DT_INICIAL=")},
                                              {S("edt_DataFinal"), S("@DT_FINAL=")},
                                              {S("cbx_Origem"), S("NULL")},
                                              {S("edt_Remetente"), S("@REM=")},
                                              {S("edt_Terceiro"), S("@TERCEIRO=")},
                                              {S("ckPreemissao"), S("@PRE=")}};
    const auto alias = [&](const QString& controle) {
        const auto achado = catalogo.find(controle);
        return achado == catalogo.end() ? QString() : achado->second;
    };
    const WizardRelatorio w = producao();
    const QString comando = w.montaComando(filtros(), alias);
    // GRU is missing because its alias is NULL, and TODAS stands bare after 23:59 because no alias
    // exists for it. Both tax numbers are cut to eight digits, 99999999000100 to 99999999. Of the
    // final 00, the first 0 belongs to @PRE= and the second has no alias.
    EXPECT_EQ(comando, S("[numero_nd], [receita] | @DT_INICIAL=01/12/2026 00:00@DT_FINAL=31/12/2026 23:59TODAS"
                         "@REM=99999999@TERCEIRO=12345678@PRE=00"))
        << "no origin for NULL; a control without a row gives its value with an empty alias";
}

TEST(WizardRelatorio, LinhasDoComando)
{
    // The text is cut before each @, with or without a space in front, and only the first piece
    // gets cmd=. Spaces stay with the piece they follow, and a lone @ makes a line of its own.
    const struct {
        const char* comando;
        QStringList linhas;
    } casos[] = {
        {"Exec dbo.p @campos=[a], [b] @X=1", {S("cmd=Exec dbo.p "), S("@campos=[a], [b] "), S("@X=1")}},
        {"Exec dbo.p @campos=[a]  @ @CACHE = 0 ", {S("cmd=Exec dbo.p "), S("@campos=[a]  "), S("@ "), S("@CACHE = 0 ")}},
        {"Exec dbo.p", {S("cmd=Exec dbo.p")}},
        {"Exec dbo.p @a=1@b=2", {S("cmd=Exec dbo.p "), S("@a=1"), S("@b=2")}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(WizardRelatorio::MontaLinhasComando(S(caso.comando)), caso.linhas) << caso.comando;
    // The bar parts the columns from the parameters; the spaces around it shrink to one and the
    // trailing one goes.
    EXPECT_EQ(producao().DefineComando(S("[a], [b]  |  @X=1 ")), S("Exec dbo.stored_rel_producao @campos=[a], [b] @X=1"));
}

TEST(WizardRelatorio, PedidoNomeiaORelatorioDoCatalogoSemComando)
{
    const WizardRelatorio w = producao();
    const QStringList linhas =
        w.linhasPedido(S("[numero_nd], [receita] | @DT_INICIAL=01/12/2026 00:00"), filtros(), S("SESS"));
    // The id 2501 stands in for the procedure name. The group is cut to its code, ABC from "ABC -
    // Grupo ABC", and the head line is built from the two filter dates.
    EXPECT_EQ(linhas, (QStringList{S("session=SESS"), S("idrelatorio=2501"), S("@campos=[numero_nd], [receita] "),
                                   S("@DT_INICIAL=01/12/2026 00:00 "), S("@CACHE = 0 "), S("@sessao = SESS "),
                                   S("@job = 0 "), S("@prejuizo = 0 "), S("@SIGLA_GRUPOCLIENTE=ABC"),
                                   S("template=m.xlsx"), S("cell_cb=A1"), S("cell_cs=A3"),
                                   S("head=PERÍODO DE 01/12/2026 À 31/12/2026")}));
    for (const QString& linha : linhas)
        EXPECT_FALSE(linha.startsWith(S("cmd="))) << "no command text leaves the desktop";
}

TEST(WizardRelatorio, PedidoDoRPOLevaGrupoEMonitorSemOsDaProducao)
{
    WizardRelatorio w;
    // No column is marked in this model: @campos comes from the command text passed in. The RPO
    // request has no @job or @prejuizo line, so the group is the sixth line and the monitor the
    // seventh.
    w.relatorio = {WizardRelatorio::RPO, S("dbo.stored_rel_rpo"), S("m.xlsx"), S("A1"), S("A3"), 2504};
    FiltrosWizard f = filtros();
    f.monitor = S("JOAO");
    const QStringList linhas = w.linhasPedido(S("[numero_nd] | "), f, S("SESS"));
    EXPECT_EQ(linhas.mid(0, 6), (QStringList{S("session=SESS"), S("idrelatorio=2504"), S("@campos=[numero_nd] "),
                                              S("@CACHE = 0 "), S("@sessao = SESS "), S("@SIGLA_GRUPOCLIENTE=ABC ")}));
    EXPECT_EQ(linhas.at(6), S("@MONITOR=JOAO"));
    f.monitor.clear();
    EXPECT_EQ(w.linhasPedido(S("[numero_nd] | "), f, S("SESS")).at(6), S("@MONITOR=")) << "every monitor";
}

TEST(WizardRelatorio, CuboDoBIComCamposEFiltrosDigitados)
{
    // The code is NDE followed by three fixed places of three letters, AWB, AGE and FAT, with 000
    // where a part is not wanted. Invoice alone therefore gives NDE000000FAT, not a shorter code.
    const struct {
        bool awb, agente, fatura;
        const char* codigo;
    } cubos[] = {{false, false, false, "NDE000000000"}, {true, false, false, "NDEAWB000000"}, {true, true, true, "NDEAWBAGEFAT"},
                 {false, false, true, "NDE000000FAT"}};
    for (const auto& c : cubos)
        EXPECT_EQ(WizardRelatorio::codigoCubo(c.awb, c.agente, c.fatura), S(c.codigo));

    WizardRelatorio w;
    w.relatorio = {0, S("dbo.stored_rel_sintetico_nd"), S("m.xlsx"), S("A1"), S("A3"), 2500};
    w.marca(S("Número da ND"), S("[nd_numero]"));
    w.marca(S("AWB"), S("[awb_numero]"));
    EXPECT_EQ(w.comandoBI(), S("SELECT [nd_numero], [awb_numero] FROM  #TMP_CUBO  "));
    FiltrosWizard f = filtros();
    // Here the columns come from the marked fields and the tax numbers go out with all 14 digits,
    // unlike in montaComando.
    const QStringList linhas = w.linhasPedidoBI(f, S("NDEAWB000000"), S("SESS"));
    const QStringList esperadas{S("session=SESS"), S("idrelatorio=2500"), S("@campos=[nd_numero], [awb_numero]"),
                                S("@DT_INICIAL=01/12/2026 00:00"), S("@DT_FINAL=31/12/2026 23:59"),
                                S("@CUBOCUR=NDEAWB000000"), S("@SIG_ORIGEM=GRU"), S("@SIG_DESTINO=TODAS"),
                                S("@REMETENTE=99999999000100"), S("@DESTINATARIO="), S("@TERCEIRO=12345678000199"),
                                S("@PREEMISSAO=N"), S("@COMPLEMENTO=T"), S("template=m.xlsx"), S("cell_cb=A1"),
                                S("cell_cs=A3"), S("head=PERÍODO DE 01/12/2026 À 31/12/2026")};
    EXPECT_EQ(linhas, esperadas);
    EXPECT_FALSE(linhas.join('|').contains(S("SELECT"))) << "no command text leaves the desktop";
    // The boxes work in reverse: unticked they send N and T, ticked they send an empty value.
    // contains compares whole entries, so @PREEMISSAO=N would not pass for @PREEMISSAO=.
    f.preemissao = f.complemento = true;
    const QStringList incluidas = w.linhasPedidoBI(f, S("NDE000000000"), S("SESS"));
    EXPECT_TRUE(incluidas.contains(S("@PREEMISSAO=")) && incluidas.contains(S("@COMPLEMENTO=")))
        << "checked boxes leave pre-issued and complement notes in";
}

}  // namespace
