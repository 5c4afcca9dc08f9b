// The road and air house issue engines against the database: Imprimir's choices, the number
// checks, the invoiced rule, the undo with its notice and the nested undo of the air document.
#include <gtest/gtest.h>

#include <QMap>

#include "documents/UEmissaoCTRC.h"
#include "documents/UEmissaoHouse.h"
#include "tests/documents/ImpressaoNDTeste.h"

namespace {

// Drives the road engine TEmissaoCTRC and the air engine TEmissaoHouse on note 1-4567, with their
// questions, prints, notices and queueing replaced by recorders. A test fills the engine's text
// fields and options, calls Imprimir or one of the checks, then compares the recorded messages and
// counters with the rows left in the database. Questions are answered from respostas, so a test
// decides beforehand which path an engine takes. Engines of one test share the recorders, and the
// database changes outlive the engines, which is why TearDown and the loops reset both.
class EmissaoDocumentoFiscalTest : public doctest::ImpressaoNDTest {
protected:
    void TearDown() override
    {
        // The updates of nota_despacho have no where clause, so conversions and invoice links are
        // cleared on all notes. The link goes before invoice 9 is deleted, so that no note is left
        // pointing at a deleted invoice.
        runScript("delete from dbo.ctrc_seq; delete from dbo.house_seq;"
                  "update dbo.nota_despacho set ext_cod_ctrc = null, ext_cod_house = null, ext_cod_fatura = null;"
                  "delete from dbo.fatura where numero_fat = 9 and cod_grupoempresa = 1;"
                  "update dbo.cliente set agrega_imposto = false where codigo_cnpj_cpf = '11222333000181';");
        ImpressaoNDTest::TearDown();
    }
    // Builds a new set of hooks whose lambdas hold the fixture's this. An engine using them must
    // therefore not outlive the test, and two engines in one test write to the same lists and
    // counters.
    GanchosDocumentoFiscal ganchos()
    {
        GanchosDocumentoFiscal g;
        // Plain messages and questions arrive here alike, and both are recorded. A text that is
        // not in respostas returns false, so a question nobody prepared is answered "no".
        g.mensagem = [this](const QString& texto, TipoMensagemFiscal) {
            mensagens << texto;
            return respostas.value(texto, false);
        };
        g.imprime = [this](int, int) { ++impressoes; };
        g.enviaControle = [this](int grupo, int nd) { avisos << QStringLiteral("%1-%2").arg(grupo).arg(nd); };
        g.enfileiraCTe = [this](int, int) { ++enfileirados; };
        return g;
    }
    QVariant numeroCTRC() { return main().queryValue("select ext_cod_ctrc from dbo.nota_despacho where numero_nd = 4567"); }
    // The table name is spliced into the SQL because an identifier cannot be a bound parameter;
    // pass literals here. The status is bound.
    int linhas(const char* tabela, const char* status)
    {
        return main().queryValue(QStringLiteral("select count(*) from dbo.%1 where status = :s").arg(QLatin1String(tabela)),
                                 {QLatin1String(status)}).toInt();
    }
    // Converts the note directly in the database, without an engine. The returned message is
    // dropped, so a refusal here would show up only in the expectations that follow.
    void converteCTRC(int numero)
    {
        main().queryValue("select ret_msg from dbo.stored_converte_ctrc('G', 1, 4567, :n, 'S', '1', 1, -1)", {numero});
    }

    QStringList mensagens, avisos;
    // Keyed by the full text of the question. Spaces and punctuation have to match exactly, or the
    // answer falls back to "no".
    QMap<QString, bool> respostas;
    int impressoes = 0, enfileirados = 0;
};

TEST_F(EmissaoDocumentoFiscalTest, ImprimirChoosesBetweenConvertingReprintingAndUndoing)
{
    // One run of Imprimir: the state before it, what the clerk typed and answers, and what must be
    // left afterwards.
    struct Caso {
        const char* nome;
        int convertidoCom;  // 0: not converted
        const char* numero;
        bool pergunta, silencioso;
        QStringList sim;  // questions answered yes
        QVariant numeroFinal;
        int impressoes;
        bool aviso;
        const char* mensagem;  // a message that must have been shown
    };
    // The two blanks before the question mark are part of the keys. Tidying them up would turn
    // each prepared "yes" into a "no".
    const QString imprime = QStringLiteral("Deseja Imprimir o Ctrc  ?");
    const QString reimprime = QStringLiteral("Deseja Reimprimir o CTRC ?");
    const QString desfaz = QStringLiteral("Deseja Desfazer a Conversão  ?");
    // In the row with 600 the note already holds 500 and the clerk types another number: the note
    // ends with 600, and nothing is printed because the print question is not among the accepted
    // ones. The silent reprint needs no "yes" at all and still counts one print.
    const Caso casos[] = {
        {"converte e imprime", 0, "500", true, false, {imprime}, 500, 1, false, ""},
        {"converte sem imprimir", 0, "500", true, false, {}, 500, 0, false, ""},
        {"sem número", 0, "", true, false, {}, QVariant(), 0, false, "Informe o número do CTR!"},
        {"número inválido", 0, "12a", true, false, {}, QVariant(), 0, false, "Informe um número de CTR válido!"},
        {"reimprime em silêncio", 500, "500", false, true, {}, 500, 1, false, ""},
        {"reimprime perguntando", 500, "500", true, false, {reimprime}, 500, 1, false, ""},
        {"converte de novo com outro número", 500, "600", true, false, {}, 600, 0, false, ""},
        {"desfaz perguntando", 500, "", true, false, {desfaz}, QVariant(), 0, true, ""},
        // Without questions the ND check puts the existing number in the field: converted again with it.
        {"sem perguntas fica o número existente", 500, "0", false, false, {}, 500, 0, false, "Deseja Imprimir o Ctrc  ?"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from an unconverted note, so the rows can be reordered or extended
        // without one depending on another.
        runScript("delete from dbo.ctrc_seq; update dbo.nota_despacho set ext_cod_ctrc = null;");
        if (c.convertidoCom)
            converteCTRC(c.convertidoCom);
        mensagens.clear();
        avisos.clear();
        impressoes = 0;
        // An accepted question left over from the previous case would silently change the path of
        // this one.
        respostas.clear();
        for (const QString& q : c.sim)
            respostas[q] = true;
        // A new engine for each case, since Imprimir and its checks can change the fields they are
        // given.
        TEmissaoCTRC e(main(), ganchos());
        e.grupoLogado = 1;
        e.setor = QStringLiteral("F");
        e.opcoes.pergunta = c.pergunta;
        e.opcoes.reimprimeSilencioso = c.silencioso;
        e.grupo = QStringLiteral("1");
        e.nd = QStringLiteral("4567");
        // The number goes in as typed text, which is what lets a case such as 12a reach the
        // engine's own validation.
        e.numero = QString::fromUtf8(c.numero);
        e.Imprimir();
        EXPECT_EQ(numeroCTRC(), c.numeroFinal);
        EXPECT_EQ(impressoes, c.impressoes);
        EXPECT_EQ(avisos.isEmpty(), !c.aviso);
        if (*c.mensagem)
            EXPECT_TRUE(mensagens.contains(QString::fromUtf8(c.mensagem))) << mensagens.join('|').toStdString();
    }
}

TEST_F(EmissaoDocumentoFiscalTest, ANumberOfAnotherNDOrAnNDOfAHouseIsRefused)
{
    // Number 700 is given to note 71234 straight in the sequence table, while 4567 itself stays
    // unconverted. The refusal has to come from looking up the number's holder.
    runScript("insert into dbo.ctrc_seq (cod_grupoempresa, numero_nd, cod_grupoempresa_doc, cod_ctrc, serie_doc_fiscal) "
              "values (1, 71234, 1, 700, '1');");
    TEmissaoCTRC e(main(), ganchos());
    e.grupoLogado = 1;
    e.grupo = QStringLiteral("1");
    e.nd = QStringLiteral("4567");
    // The number check is called on its own here, so the document's group is set by hand. It
    // matches the cod_grupoempresa_doc of the inserted row.
    e.DefineGrupoDoc(1);
    e.numero = QStringLiteral("700");
    EXPECT_FALSE(e.ChecaNumero());
    EXPECT_EQ(mensagens.last(), QStringLiteral("CTRC já Utilizado na Nota de Despacho No. 1 - 71234"));
    // A refused number is also wiped from the field, so the test has to type a new one before its
    // next check.
    EXPECT_TRUE(e.numero.isEmpty());

    // Without questions the database still refuses the taken number.
    const QString recusa = main().queryValue("select ret_msg from dbo.stored_converte_ctrc('G', 1, 4567, 700, 'S', '1', 1, -1)").toString();
    EXPECT_EQ(recusa, QStringLiteral("CTRC já Utilizado na Nota de Despacho No. 1 - 71234"));

    // The note now becomes house 33. The next number, 701, is not the one taken above, so the
    // refusal comes from the note's state and not from the number.
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 33, null, -1, '1', 1)");
    e.numero = QStringLiteral("701");
    EXPECT_FALSE(e.ChecaNumero());
    EXPECT_EQ(mensagens.last(), QStringLiteral("Nota de Despacho convertida em HOUSE nº 33"));
}

TEST_F(EmissaoDocumentoFiscalTest, InvoicedNDPassesOnlyWhenAcceptedAndTaxNotAggregated)
{
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf) values (1, 9, '11222333000181');"
              "update dbo.nota_despacho set ext_cod_fatura = 9 where numero_nd = 4567;");
    // The engine's option, the customer's tax flag and the expected result of the check.
    struct Caso {
        bool aceita, agrega, passa;
    };
    // Accepting invoiced notes is not enough: with the option on and the tax aggregated the note
    // is still refused. It passes with the option on and the tax flag off.
    for (const Caso& c : {Caso{false, false, false}, Caso{true, true, false}, Caso{true, false, true}}) {
        runScript(QStringLiteral("update dbo.cliente set agrega_imposto = %1 where codigo_cnpj_cpf = '11222333000181';")
                      .arg(c.agrega ? "true" : "false"));
        mensagens.clear();
        TEmissaoCTRC e(main(), ganchos());
        e.grupoLogado = 1;
        e.opcoes.aceitaFaturado = c.aceita;
        e.grupo = QStringLiteral("1");
        e.nd = QStringLiteral("4567");
        EXPECT_EQ(e.ChecaND(), c.passa) << c.aceita << c.agrega;
        // The message and the result must agree: the invoiced notice appears when the note is
        // refused and stays away when it passes.
        EXPECT_EQ(mensagens.contains(QStringLiteral("Nota de Despacho já Faturada No. 9")), !c.passa);
    }
}

TEST_F(EmissaoDocumentoFiscalTest, AConvertedHouseWithoutQuestionsIsUndoneByTheNestedImprimir)
{
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 33, null, -1, '1', 1)");
    TEmissaoHouse e(main(), ganchos());
    e.grupoLogado = 1;
    e.setor = QStringLiteral("D");
    // This option makes the check undo the conversion without asking. The second half of the test
    // leaves it at its default, and there the question does appear.
    e.opcoes.pergunta = false;
    e.grupo = QStringLiteral("1");
    e.nd = QStringLiteral("4567");
    // The result is ignored on purpose; what counts is the side effects of the check, read in the
    // lines below.
    e.ChecaND();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("Deseja Desfazer a Conversão  ?")));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("1-4567")});
    EXPECT_TRUE(main().queryValue("select ext_cod_house from dbo.nota_despacho where numero_nd = 4567").isNull());
    // Undoing keeps the sequence row and marks it C. The count is taken before the second
    // conversion adds a row of its own.
    EXPECT_EQ(linhas("house_seq", "C"), 1);

    // Asked, a "no" keeps the conversion.
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 34, null, -1, '1', 1)");
    // No answer was prepared, so the hook says "no". The message list still holds the first
    // engine's texts, but the question was proved absent from them above, so finding it now
    // belongs to this engine.
    TEmissaoHouse perguntando(main(), ganchos());
    perguntando.grupoLogado = 1;
    perguntando.setor = QStringLiteral("D");
    perguntando.grupo = QStringLiteral("1");
    perguntando.nd = QStringLiteral("4567");
    perguntando.ChecaND();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Deseja Desfazer a Conversão  ?")));
    EXPECT_EQ(main().queryValue("select ext_cod_house from dbo.nota_despacho where numero_nd = 4567").toString(), QStringLiteral("34"));
}

TEST_F(EmissaoDocumentoFiscalTest, OnlyInvoicedRefusesAnNDWithoutInvoiceInBothChecks)
{
    TEmissaoHouse e(main(), ganchos());
    e.grupoLogado = 1;
    e.opcoes.somenteFaturado = true;
    e.grupo = QStringLiteral("1");
    e.nd = QStringLiteral("4567");
    EXPECT_FALSE(e.ChecaND());
    EXPECT_TRUE(mensagens.contains(QStringLiteral("ND não Faturada!")));
    // The note is typed again so that the second check does not depend on what the first refusal
    // left in the field.
    e.nd = QStringLiteral("4567");
    e.DefineGrupoDoc(1);
    e.house = QStringLiteral("90");
    EXPECT_FALSE(e.ChecaHouse());
    // The two checks word their refusal differently, and contains compares whole entries, so the
    // message of the first check cannot satisfy this line.
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Nota de Despacho não Faturada!")));
}

}  // namespace

namespace {

// Every refusal of the ND check stops the road conversion, printed or electronic: a courtesy, a
// group that is not a number, and a note that does not exist are never converted nor queued.
TEST_F(EmissaoDocumentoFiscalTest, RecusaDaChecagemParaAConversaoRodoviaria)
{
    struct Caso {
        const char* nome;
        const char* grupo;
        const char* nd;
        bool eletronico;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"cortesia", "1", "4567", false, "Atenção: Nota de Despacho é uma Cortesia."},
        {"cortesia eletrônica", "1", "4567", true, "Atenção: Nota de Despacho é uma Cortesia."},
        {"grupo com letra", "1a", "4567", false,
         "Número da Empresa inválido. Verifique se o número não contém espaço ou letra."},
        {"ND que não existe", "1", "999999", true, "Nota de Despacho não Existe."},
    };
    // The courtesy flag stays on for all the cases. The last two must still report their own
    // reason, the malformed group and the unknown note.
    runScript("update dbo.nota_despacho set cortesia = 'S' where numero_nd = 4567");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        enfileirados = 0;
        // The print question is accepted in advance, so a count of zero prints proves that the
        // refusal stopped the run, not an unanswered question.
        respostas[QStringLiteral("Deseja Imprimir o Ctrc  ?")] = true;
        TEmissaoCTRC e(main(), ganchos());
        e.grupoLogado = 1;
        e.setor = QStringLiteral("F");
        e.opcoes.eletronico = c.eletronico;
        e.grupo = QString::fromUtf8(c.grupo);
        e.nd = QString::fromUtf8(c.nd);
        e.numero = QStringLiteral("500");
        e.Imprimir();
        EXPECT_TRUE(mensagens.contains(QString::fromUtf8(c.mensagem))) << mensagens.join('|').toStdString();
        // Counts active rows of the whole table, so a conversion stored under a wrong note or
        // group would be caught as well.
        EXPECT_EQ(linhas("ctrc_seq", "A"), 0);
        EXPECT_EQ(enfileirados, 0);
        EXPECT_EQ(impressoes, 0);
    }
    // TearDown does not reset the courtesy flag, so it has to be put back here or later tests
    // would find note 4567 refused.
    runScript("update dbo.nota_despacho set cortesia = 'N' where numero_nd = 4567");
}

}  // namespace
