// The dispatch-note record: numbering and record procedures, the defaults of a new note, the
// copy of the last note saved, and the freight library's shared operations and roundings.
#include <gtest/gtest.h>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UFuncoesND.h"
#include "dispatch/UNotaDespacho.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;

class NotaDespachoRegistroTest : public cadtest::SessaoTest {
protected:
    // Runs after the base setup, so the group code set here is the one in force during the test.
    void SetUp() override
    {
        SessaoTest::SetUp();
        SiglaGrupoEmpresa = QStringLiteral("SAO");
    }
    // Saves the model's new ND through the header procedure; returns the number given.
    int gravaCabecalho(TNotaDespacho& nd, const QString& acao = QStringLiteral("I"))
    {
        korv::db::StoredProc stored(&main(), QStringLiteral("STORED_IAE_NOTA_DESPACHO"));
        // The version goes along only when a saved note is being changed; a new note has none to
        // compare.
        PreencheStoredND(stored, *nd.Qry_NotaDespacho, acao,
                         acao == QLatin1String("A") ? nd.VersaoND() : std::nullopt);
        stored.execute();
        // The number is an output parameter, so it can be read only after execute.
        return int(stored.parameters().byName(QStringLiteral("@RETORNANUMERO_ND")).asInteger());
    }
    // Takes the note as an argument because each test builds its own, and one of them has two.
    QString texto(TNotaDespacho& nd, const char* campo)
    {
        return nd.Qry_NotaDespacho->fieldByName(QLatin1String(campo)).asString();
    }
};

TEST_F(NotaDespachoRegistroTest, NumeracaoPorContadorSegueNumeroDigitadoERecusaRepetido)
{
    TNotaDespacho nd(&main());
    GrupoEmpresaLogado = 3;
    nd.NovaND();
    // The first number is read, not assumed, and the later checks count from it. With n as the
    // first, the saves give n, n+1, 500 and n+2.
    const int primeiro = gravaCabecalho(nd);
    nd.NovaND();
    EXPECT_EQ(gravaCabecalho(nd), primeiro + 1);

    nd.NovaND();
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).setAsInteger(500);
    EXPECT_EQ(gravaCabecalho(nd), 500);
    nd.NovaND();
    EXPECT_EQ(gravaCabecalho(nd), primeiro + 2) << "a number typed by hand does not move the series";

    nd.NovaND();
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).setAsInteger(500);
    // A try block is used instead of EXPECT_THROW because the message is checked too: it must name
    // the group and the repeated number.
    try {
        gravaCabecalho(nd);
        FAIL() << "a repeated number was saved";
    } catch (const korv::db::DbError& erro) {
        EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QStringLiteral("RIO-500 já cadastrada")));
    }
    // Only the header was saved, so the row still carries the ERRO that a new note starts with.
    EXPECT_EQ(valor(QStringLiteral("select status_transacao from dbo.nota_despacho where cod_grupoempresa = 3 and "
                                   "numero_nd = %1").arg(primeiro + 2))
                  .toString(),
              QStringLiteral("ERRO"));
}

TEST_F(NotaDespachoRegistroTest, AlteracaoNaoSobrescreveColunasDeOutrosDocumentos)
{
    // Plants values in the database that the edit below must treat differently: the invoice code
    // has to survive, while the status is replaced.
    runScript("update dbo.nota_despacho set ext_cod_fatura = 77, status = 'W' where cod_grupoempresa = 1 and numero_nd = 1");
    TNotaDespacho nd(&main());
    ASSERT_TRUE(nd.CarregaND(QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_EQ(nd.TextoStatus(), QStringLiteral("STATUS NÃO IMPLEMENTADO"));
    // Starting the change sets the status to L in the note, in place of the W that was loaded.
    nd.AlteraND();
    EXPECT_EQ(texto(nd, "STATUS"), QStringLiteral("L"));
    // Changed only in memory. The save must leave this column alone, so the database still has 77
    // afterwards.
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_COD_FATURA")).setAsInteger(1);
    nd.Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).setAsString(QStringLiteral("FRAGIL"));
    gravaCabecalho(nd, QStringLiteral("A"));
    EXPECT_EQ(valor("select ext_cod_fatura from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1").toInt(), 77);
    // Two columns are joined into one check: FRAGIL followed by the status L gives FRAGILL.
    EXPECT_EQ(valor("select observacao || status from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 1")
                  .toString(),
              QStringLiteral("FRAGILL"));
}

TEST_F(NotaDespachoRegistroTest, LinhasDeNFNumeradasETotaisConferidos)
{
    // Inserts an invoice line with the given value and returns the flag by which the procedure
    // says whether totals must be calculated.
    const auto calcula = [this](const QString& valorNf) {
        return valor(QStringLiteral("select calcula_totais from dbo.stored_iae_nota_despacho_notafiscal('I', 1, 1, "
                                    "null, '9', null, %1, '1', null, null, null, null, 'N', 1, null)")
                         .arg(valorNf))
            .toBool();
    };
    EXPECT_TRUE(calcula(QStringLiteral("10")));
    // No line number is chosen by the test; the highest becoming 3 shows that the new line was
    // numbered after those the note had.
    EXPECT_EQ(valor("select max(sequencia_notafiscal) from dbo.nota_despacho_notafiscal where cod_grupoempresa = 1 "
                    "and numero_nd = 1").toInt(), 3);
    // A refusal raised inside the database function must reach the program as DbError, here and in
    // the vehicle call below.
    EXPECT_THROW(valor("select dbo.stored_iae_nota_despacho_cubagem('I', 1, 99, null, null, 1, 1, 1, 1, 1, '167', "
                       "null, null)"),
                 korv::db::DbError);
    EXPECT_THROW(valor("select dbo.stored_iae_nota_despacho_veiculo_classificacao('I', 1, 1, 'TRUCK', 0, null)"),
                 korv::db::DbError);
}

TEST_F(NotaDespachoRegistroTest, PrimeiraNovaNDRecebeOsPadroes)
{
    TNotaDespacho nd(&main());
    // Set to S beforehand, so the N checked below shows that NovaND resets the calculation context
    // as well as the fields.
    nd.Contexto().FobDirigidoND = QStringLiteral("S");
    nd.NovaND();
    EXPECT_EQ(texto(nd, "CIF_FOB"), QStringLiteral("C"));
    EXPECT_EQ(texto(nd, "TIPO_TABELA"), QStringLiteral("A"));
    EXPECT_EQ(texto(nd, "STATUS"), QStringLiteral("L"));
    EXPECT_EQ(texto(nd, "STATUS_TRANSACAO"), QStringLiteral("ERRO"));
    // Two flags in one check: S for the tariff and N for SUFRAMA.
    EXPECT_EQ(texto(nd, "TARIFA_CALC") + texto(nd, "SUFRAMA_CALC"), QStringLiteral("SN"));
    EXPECT_TRUE(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).isNull());
    EXPECT_EQ(nd.Contexto().FobDirigidoND, QStringLiteral("N"));
    EXPECT_EQ(nd.Acao, QStringLiteral("I"));
}

TEST_F(NotaDespachoRegistroTest, NovaNDHerdaOPagadorDaUltimaGravadaENumeroSeguinteLivre)
{
    // The group's last note, paid by the recipient.
    const int ultima = valor("select max(numero_nd) from dbo.nota_despacho where cod_grupoempresa = 1").toInt();
    // The test depends on this note being paid by the recipient, so it stops here if the data is
    // different.
    ASSERT_EQ(valor(QStringLiteral("select cif_fob from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = %1")
                        .arg(ultima)).toString(), QStringLiteral("F"));
    // Done before the note is loaded. The 60 letters are longer than the name the new note may
    // hold, so the copy must be cut to 40.
    runScript(QStringLiteral("update dbo.nota_despacho set dest_nome = repeat('N', 60) where cod_grupoempresa = 1 and "
                             "numero_nd = %1").arg(ultima));
    TNotaDespacho nd(&main());
    ASSERT_TRUE(nd.CarregaND(QStringLiteral("1"), QString::number(ultima)));
    // Keeps the loaded note as the last one saved, the source NovaND copies from. Only the payer's
    // side is copied: the recipient pays, so the sender stays null.
    nd.GuardaUltimaNDGravada();
    nd.NovaND();
    EXPECT_EQ(texto(nd, "CIF_FOB"), QStringLiteral("F"));
    EXPECT_EQ(texto(nd, "DEST_COD_CNPJ_CPF"), QStringLiteral("12345678909"));
    EXPECT_EQ(texto(nd, "DEST_NOME"), QString(40, QLatin1Char('N')));
    EXPECT_TRUE(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).isNull());
    EXPECT_TRUE(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).isNull());

    // From here on NovaND proposes the last number plus one. Once a row with that number exists,
    // the field is left null; it does not look for the next free number.
    nd.NumeracaoSequencial = true;
    const int seguinte = ultima + 1;
    nd.NovaND();
    EXPECT_EQ(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), seguinte);
    runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd) values (1, %1)").arg(seguinte));
    nd.NovaND();
    EXPECT_TRUE(nd.Qry_NotaDespacho->fieldByName(QStringLiteral("NUMERO_ND")).isNull()) << seguinte << " exists already";
}

TEST_F(NotaDespachoRegistroTest, BibliotecaDoFreteLeEEscreveATarifaDaND)
{
    TNotaDespacho nd(&main());
    nd.NovaND();
    korv::db::Dataset& q = *nd.Qry_NotaDespacho;
    ContextoFreteND& contexto = nd.Contexto();
    q.fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(QStringLiteral("111"));
    q.fieldByName(QStringLiteral("DEST_COD_CNPJ_CPF")).setAsString(QStringLiteral("222"));
    // Each case gives the payer, the directed FOB flag, the key argument and the tax id expected.
    struct Caso {
        const char* cifFob;
        const char* fob;
        bool chave;
        const char* esperado;
    };
    // With F the recipient's 222 is expected, except when the directed FOB is S and the key
    // argument is true, which gives the sender's 111. C gives 111, and with no payer chosen the
    // answer is empty.
    for (const Caso& caso : {Caso{"", "N", true, ""}, Caso{"F", "S", true, "111"}, Caso{"F", "S", false, "222"},
                             Caso{"F", "N", true, "222"}, Caso{"C", "S", true, "111"}}) {
        q.fieldByName(QStringLiteral("CIF_FOB")).setAsString(QLatin1String(caso.cifFob));
        contexto.FobDirigidoND = QLatin1String(caso.fob);
        EXPECT_EQ(DadoPagadorND(contexto, q, QStringLiteral("C"), caso.chave), QLatin1String(caso.esperado))
            << caso.cifFob << caso.fob << caso.chave;
    }
    q.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(QStringLiteral("C"));
    EXPECT_EQ(CampoModeloTarifa(q), QStringLiteral("0"));
    q.fieldByName(QStringLiteral("TIPO_TABELA")).setAsString(QStringLiteral("A"));
    EXPECT_EQ(CampoModeloTarifa(q), QString());

    // Cleared first so that the default has to fill it. The three fields are joined and compared
    // as one text.
    q.fieldByName(QStringLiteral("TIPO_TABELA")).clear();
    AplicaTarifaPadraoND(contexto, q);
    EXPECT_EQ(texto(nd, "TIPO_TABELA") + texto(nd, "SIG_GRUPOAEREA") + texto(nd, "MOD_AEREA"), QStringLiteral("APAD1"));

    contexto.Escolha.selecionado = QStringLiteral("A");
    AtualizaAbasTarifaND(contexto, q);
    EXPECT_EQ(contexto.Escolha.abaVisivel, QStringLiteral("A"));
    // The choice A is still in the context, so the page disappears because of the pre-issue flag
    // alone.
    q.fieldByName(QStringLiteral("PREEMISSAO")).setAsString(QStringLiteral("S"));
    AtualizaAbasTarifaND(contexto, q);
    EXPECT_TRUE(contexto.Escolha.abaVisivel.isEmpty()) << "a pre-issued ND shows no tariff page";

    // Built after the first note received its default tariff; an empty group here shows that
    // nothing leaked through shared state.
    TNotaDespacho outra(&main());
    EXPECT_EQ(outra.Contexto().GrupoTarifaPadraoND, QString()) << "each ND has its own calculation context";
}

// Uses no fixture, since rounding needs neither a session nor a database.
TEST(NotaDespachoArredondamentoTest, MeioAcimaEParSaoDistintos)
{
    struct Caso {
        double valor;
        int decimais;
        // Checked only in rows with 0 decimals; in the two-decimal rows the value is not used.
        double meioAcima;
        double par;
    };
    // The methods part only at an exact half: 2.5 gives 3 half up and 2 to even, while 3.5 gives 4
    // in both. For -2.5, up means towards zero, so both give -2. With two decimals, 0.125 goes to
    // 0.12 and 0.135 to 0.14, the even last digit.
    for (const Caso& caso : {Caso{2.5, 0, 3, 2}, Caso{3.5, 0, 4, 4}, Caso{2.4, 0, 2, 2}, Caso{2.6, 0, 3, 3},
                             Caso{0.125, 2, 0, 0.12}, Caso{0.135, 2, 0, 0.14}, Caso{-2.5, 0, -2, -2}}) {
        // Rounding and comparison are done in Currency because a value such as 0.135 has no exact
        // form as a double, and the half would be lost.
        const Currency valor = Currency::fromDouble(caso.valor);
        if (caso.decimais == 0) {
            EXPECT_EQ(ArredondaMeioAcimaND(valor), Currency::fromDouble(caso.meioAcima)) << caso.valor;
        }
        EXPECT_EQ(ArredondaParND(valor, caso.decimais), Currency::fromDouble(caso.par)) << caso.valor;
    }
}

}  // namespace
