// The archive's rules on the test database: the check of each kind of document typed into a
// bag, the save that confirms the delivery (one transaction with the archive row), the limits
// of boxes and bags, and the codes given at save.
#include <gtest/gtest.h>

#include "archive/UArquivoDocumentos.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "platform/db/DbError.h"
#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;

// Runs the document archive against the test database, from the typed document to the rows, mails
// and messages that result. A test builds a TDocumentoArquivo, may pass it through
// ValidaDocumento, which fills in the proposed delivery in place, and hands it to Grava, which
// writes the delivery and the archive row for a given box and bag. One TArquivoDocumentos serves
// the whole test, so its batch flag, its quick-search callback and its memory of the last save
// carry over from one call to the next.
class ArquivoDocumentosTest : public arquivotest::ArquivoTest {
protected:
    // Creates the archive on the first call and returns the same object afterwards; a new object
    // per call would forget lote, PesquisaRapidaND and the last saved type and group.
    TArquivoDocumentos& arquivo()
    {
        if (!m_arquivo)
            m_arquivo = std::make_unique<TArquivoDocumentos>(main());
        return *m_arquivo;
    }
    // Leaves delivery date, receiver and amounts unset, as in a row where only the document has
    // been typed. OPERADOR is the user later found in the invoice's usuario_alteracao.
    TDocumentoArquivo documento(const QString& tipo, const QString& empresa, const QString& numero)
    {
        TDocumentoArquivo doc;
        doc.tipo = tipo;
        doc.empresa = empresa;
        doc.numero = numero;
        doc.usuarioArquivo = QStringLiteral("OPERADOR");
        return doc;
    }
    // Inserts the archive row directly, past Grava, so a document can count as archived without
    // any delivery, mail or message. The bag is always 1.
    void arquiva(const QString& tipo, const QString& empresa, const QString& numero, int caixa, bool fiscal = false)
    {
        adminExecute("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, "
                     "tp_malote_fiscal) values (:c, 1, :t, :e, :n, :f)",
                     {caixa, tipo, empresa, numero, fiscal});
    }

    // Empty until arquivo() is first called. GoogleTest builds a new fixture for each test, so no
    // state passes between tests.
    std::unique_ptr<TArquivoDocumentos> m_arquivo;
};

// ---- Checking a typed document ----------------------------------------------------------------

struct CasoValidacao {
    // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* nome;
    const char* tipo;
    // A company code, or the airline's letters when tipo is A. It stays text so that a wrong value
    // such as X can be tried.
    const char* empresa;
    const char* numero;
    bool fiscal;
    const char* preparo;          // SQL run first (empty: none)
    const char* dataEsperada;     // "dd/MM/yyyy hh:mm" proposed, empty when none
    const char* recebedor;
    // True in each AWB case, even for an unknown number: the delivery date of an AWB is not typed
    // by the clerk.
    bool somenteLeitura;
    const char* mensagem;         // the message shown (empty: none)
};

// The cases run with box 1 as the current box. An ordinary document found in box 2 is told, and
// its delivery is still proposed. A fiscal copy is told only when it lies in the current box: the
// same AWB in box 2 gives no message, in box 1 it does. A note without a delivery leaves the date
// empty and says nothing, while an unknown CTRC, AWB or invoice gives a message. An unknown note
// is tested apart, because it opens the quick search.
const CasoValidacao kCasosValidacao[] = {
    {"NdFoundProposesItsDelivery", "N", "1", "5001", false, "", "10/01/2026 10:30", "JOAO", false, ""},
    {"NdNotDeliveredProposesNothing", "N", "1", "5002", false, "", "", "", false, ""},
    {"CtrcProposesTheDeliveryOfItsNote", "C", "1", "7001", false, "", "12/01/2026 09:00", "ANA", false, ""},
    {"CtrcUnknown", "C", "1", "7999", false, "", "", "", false, "Número de CTRC não Cadastrado."},
    {"NdArchivedNamesBoxAndBag", "N", "1", "5001", false,
     "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
     "values (2, 1, 'N', '1', '5001')",
     "10/01/2026 10:30", "JOAO", false, "Documento Arquivado na caixa 2, no saco 1"},
    {"AwbDateComesFromItsArrivalReadOnly", "A", "CAN", "12345678", false, "", "01/02/2026 08:00", "MARIA", true, ""},
    {"AwbUnknown", "A", "CAN", "999", false, "", "", "", true, "Número de AWB não Cadastrado."},
    {"FiscalCopyInAnotherBoxIsSilent", "A", "CAN", "12345678", true,
     "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, tp_malote_fiscal) "
     "values (2, 1, 'A', 'CAN', '12345678', true)",
     "01/02/2026 08:00", "MARIA", true, ""},
    {"FiscalCopyInTheCurrentBoxIsTold", "A", "CAN", "12345678", true,
     "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, tp_malote_fiscal) "
     "values (1, 1, 'A', 'CAN', '12345678', true)",
     "01/02/2026 08:00", "MARIA", true, "Documento Arquivado na caixa 1, no saco 1"},
    {"InvoiceReceiptDateWins", "F", "1", "800", false, "", "03/03/2026 09:00", "CARLA", false, ""},
    {"InvoiceWithoutReceiptProposesItsNotes", "F", "1", "801", false, "", "", "", false, ""},
    {"InvoiceUnknown", "F", "1", "999", false, "", "", "", false, "Número de Fatura não Cadastrado."},
    {"HouseIsNotChecked", "H", "1", "H-77", false, "", "", "", false, ""},
    {"NdCompanyNotNumeric", "N", "X", "5001", false, "", "", "", false,
     "Código da empresa inválido. Por favor, verifique!"},
    {"NdNumberNotNumeric", "N", "1", "50A1", false, "", "", "", false,
     "Número do documento inválido. Por favor, verifique!"},
};

class ValidacaoTest : public ArquivoDocumentosTest, public ::testing::WithParamInterface<CasoValidacao> {};

TEST_P(ValidacaoTest, ProposesTheDeliveryAndTellsWhereItLies)
{
    const CasoValidacao& caso = GetParam();
    if (*caso.preparo)
        adminExecute(S(caso.preparo));
    TDocumentoArquivo doc = documento(S(caso.tipo), S(caso.empresa), S(caso.numero));
    doc.viaFiscal = caso.fiscal;
    arquivo().ValidaDocumento(doc, 1);
    // An invalid date is turned into an empty string, so that no proposal compares equal to the
    // empty text of the table.
    EXPECT_EQ(doc.dataEntrega.isValid() ? doc.dataEntrega.toString("dd/MM/yyyy hh:mm") : QString(),
              S(caso.dataEsperada));
    EXPECT_EQ(doc.recebedor, S(caso.recebedor));
    EXPECT_EQ(doc.entregaSomenteLeitura, caso.somenteLeitura);
    // Compares the full list, so an unexpected extra message fails the case as well as a lacking
    // one.
    EXPECT_EQ(mensagens(), *caso.mensagem ? QStringList{S(caso.mensagem)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Tipos, ValidacaoTest, ::testing::ValuesIn(kCasosValidacao),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ArquivoDocumentosTest, UnknownNdOpensTheQuickSearchAndGoesOnWithItsAnswer)
{
    int aberturas = 0;
    // The callback answers through its two references. Returning true makes the check start over
    // with that answer: 9999 is replaced by 5001, and the delivery of 5001 is proposed. The
    // message about 9999 has been shown by then.
    arquivo().PesquisaRapidaND = [&](QString& grupo, QString& numero) {
        ++aberturas;
        grupo = QStringLiteral("1");
        numero = QStringLiteral("5001");
        return true;
    };
    TDocumentoArquivo doc = documento("N", "1", "9999");
    arquivo().ValidaDocumento(doc, 1);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(doc.numero, "5001");
    EXPECT_EQ(doc.dataEntrega, QDateTime(QDate(2026, 1, 10), QTime(10, 30)));
    EXPECT_EQ(mensagens(), QStringList{S("Número da Nota de Despacho não Cadastrado.")});

    // Returning false means the search was cancelled: the typed number stays and no date is
    // proposed.
    arquivo().PesquisaRapidaND = [](QString&, QString&) { return false; };
    TDocumentoArquivo cancelado = documento("N", "1", "9999");
    arquivo().ValidaDocumento(cancelado, 1);
    EXPECT_EQ(cancelado.numero, "9999");
    EXPECT_FALSE(cancelado.dataEntrega.isValid());
}

TEST_F(ArquivoDocumentosTest, BatchEmptiesADocumentArchivedAlready)
{
    arquiva("N", "1", "5001", 2);
    // In a batch the message is not enough: the number is also cleared, so the row cannot go on
    // with a document that already lies in box 2.
    arquivo().lote = true;
    TDocumentoArquivo doc = documento("N", "1", "5001");
    arquivo().ValidaDocumento(doc, 1);
    EXPECT_TRUE(doc.numero.isEmpty());
    EXPECT_EQ(mensagens(), QStringList{"Documento Arquivado na caixa 2, no saco 1"});
}

TEST_F(ArquivoDocumentosTest, AccessKeyOfAnotherLengthOrUnknownLeavesTheRow)
{
    TDocumentoArquivo doc = documento("A", "", "");
    // A key has 44 characters. The first is one short; the second has the right length but matches
    // no AWB. Both must return false before touching the row.
    EXPECT_FALSE(arquivo().CarregaChaveAcesso(arquivotest::kChaveAWB.left(43), doc, 1));
    EXPECT_FALSE(arquivo().CarregaChaveAcesso(QString(44, QLatin1Char('9')), doc, 1));
    EXPECT_TRUE(doc.empresa.isEmpty());
    EXPECT_TRUE(doc.numero.isEmpty());

    // The leading space makes 45 characters, so it has to be dropped before the length is judged.
    // A key that is found fills the row as if typed, with amounts in decimal commas, and its
    // airline is remembered as the last company entered.
    EXPECT_TRUE(arquivo().CarregaChaveAcesso(QStringLiteral(" ") + arquivotest::kChaveAWB, doc, 1));
    EXPECT_EQ(doc.empresa, "CAN");
    EXPECT_EQ(doc.numero, "12345678");
    EXPECT_EQ(doc.valorIcms, "10,00");
    EXPECT_EQ(doc.valorAwb, "100,00");
    EXPECT_EQ(doc.dataEntrega, QDateTime(QDate(2026, 2, 1), QTime(8, 0)));
    EXPECT_EQ(arquivo().ultimaEmpresaDigitada, "CAN");
}

// ---- Saving -----------------------------------------------------------------------------------

TEST_F(ArquivoDocumentosTest, NdSaveDeliversConfirmsNotifiesAndArchives)
{
    TDocumentoArquivo doc = documento("N", "1", "5002");
    // Note 5002 has no delivery yet, so nothing is proposed, and the date typed next cannot differ
    // from a proposal. That is why the save ends without any message.
    arquivo().ValidaDocumento(doc, 1);
    doc.dataEntrega = QDateTime(QDate(2026, 2, 3), QTime(14, 5));
    doc.recebedor = QStringLiteral("PEDRO");
    ASSERT_TRUE(arquivo().Grava(doc, 1, 1));
    // Tells how the last Grava ended: true here, false after a refusal or an exception.
    EXPECT_TRUE(arquivo().DocumentoValidado());
    EXPECT_EQ(entrega(5002), "03/02/2026 14:05|PEDRO");
    EXPECT_EQ(valor("select status from dbo.nota_despacho where numero_nd = 5002").toString(), "E");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_confirmacao_entrega where numero_nd = 5002"), 1);
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail where recipientaddress = 'arquivo@korvelta.test'"), 1);
    // The document is archived, not lent: its loan's return date stays empty.
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where cod_caixa = 1 and cod_saco = 1 "
                    "and tipo_docto = 'N' and emp_docto = '1' and num_docto = '5002' and data_saida is null "
                    "and data_entrega is null"),
              1);
    EXPECT_EQ(arquivo().ultimoTipoSalvo, "N");
    EXPECT_EQ(arquivo().ultimoGrupoSalvo, 1);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('\n').toStdString();
}

TEST_F(ArquivoDocumentosTest, RefusedSavesWriteNothing)
{
    struct Caso {
        const char* tipo;
        const char* empresa;
        const char* numero;
        const char* data;  // empty: no date
        const char* vlIcms;
        QStringList mensagens;
    };
    // Each case breaks one rule and expects exactly the messages listed. 7OO1 and 1O,00 contain
    // the letter O, not zeros, so they fail as numbers. 11,00 is a valid amount but differs from
    // the 10 recorded on the AWB. The cancelled note 5003 gives two messages, the reason and then
    // the refusal.
    const Caso casos[] = {
        {"N", "1", "5002", "", "", {S("Informe a Data de Entrega!")}},
        {"N", "1", "5003", "2026-02-03T10:00", "",
         {S("Nota de Despacho Cancelada."), S("Não é possível arquivar este documento!")}},
        {"N", "1", "5002", "2099-01-01T10:00", "", {S("Data de Entrega maior que a Data Atual.")}},
        {"N", "", "5002", "2026-02-03T10:00", "", {S("Preenchimento obrigatório dos campos em Vermelho.")}},
        {"C", "1", "7OO1", "2026-02-03T10:00", "", {S("Código da empresa ou número inválido. Por favor, verifique!")}},
        {"A", "CAN", "12345678", "", "1O,00", {S("Valor invalido. Erro.:'1O,00' não é um valor válido")}},
        {"A", "CAN", "12345678", "", "11,00", {S("Valor do ICMS divergente do AWB (10.0000).")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.numero);
        // Messages pile up in the hook, so each case has to start from an empty list.
        hook.clear();
        TDocumentoArquivo doc = documento(S(caso.tipo), S(caso.empresa), S(caso.numero));
        doc.recebedor = QStringLiteral("PEDRO");
        if (*caso.data)
            doc.dataEntrega = QDateTime::fromString(S(caso.data), Qt::ISODate);
        doc.aliquota = QStringLiteral("12,00");
        doc.valorIcms = S(caso.vlIcms);
        doc.valorAwb = QStringLiteral("100,00");
        EXPECT_FALSE(arquivo().Grava(doc, 1, 1));
        EXPECT_FALSE(arquivo().DocumentoValidado());
        EXPECT_EQ(mensagens(), caso.mensagens);
    }
    // Checked once after all the cases, so a write by any of them shows here. The bare bar means
    // that both the date and the receiver of 5002 are still empty.
    EXPECT_EQ(entrega(5002), "|");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos"), 0);
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail"), 0);
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_confirmacao_entrega"), 0);
}

TEST_F(ArquivoDocumentosTest, FailureAfterTheDeliveryWriteLeavesNoteQueueAndArchiveUntouched)
{
    // Fills the bag to its limit of 100, so the archive row for 5002 is the one that fails. The
    // delivery, the confirmation and the mail belong to the same transaction and must vanish with
    // it.
    runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "select 1, 1, 'H', '1', 'H' || n from generate_series(1, 100) n");
    arquivo().lote = true;  // a batch starts the row even in a full bag; the save refuses it
    TDocumentoArquivo doc = documento("N", "1", "5002");
    doc.dataEntrega = QDateTime(QDate(2026, 2, 3), QTime(14, 5));
    doc.recebedor = QStringLiteral("PEDRO");
    // A rule broken by the typed data makes Grava return false with a message; a refusal by the
    // database comes out as an exception, which the caller has to handle.
    EXPECT_THROW(arquivo().Grava(doc, 1, 1), korv::db::DbError);
    EXPECT_FALSE(arquivo().DocumentoValidado());
    EXPECT_EQ(entrega(5002), "|");
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail"), 0);
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_confirmacao_entrega"), 0);
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where tipo_docto = 'N'"), 0);
}

TEST_F(ArquivoDocumentosTest, InvoiceSaveWritesTheReceiptThroughTheInvoiceRecord)
{
    TDocumentoArquivo doc = documento("F", "1", "801");
    doc.dataEntrega = QDateTime(QDate(2026, 3, 5), QTime(11, 0));
    doc.recebedor = QStringLiteral("LUCIA");
    ASSERT_TRUE(arquivo().Grava(doc, 1, 1));
    // In SQL a null joined with || makes the whole text null, so coalesce keeps the date and
    // receiver visible if the user was not written.
    EXPECT_EQ(valor("select to_char(data_recebida, 'DD/MM/YYYY HH24:MI') || '|' || recebedor_nome || '|' || "
                    "coalesce(usuario_alteracao, '') from dbo.fatura where numero_fat = 801")
                  .toString(),
              "05/03/2026 11:00|LUCIA|OPERADOR");
    EXPECT_EQ(entrega(5001), "10/01/2026 10:30|JOAO");  // the invoice's notes keep their own delivery
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where tipo_docto = 'F'"), 1);
}

TEST_F(ArquivoDocumentosTest, HouseIsSavedWithoutDelivery)
{
    // No date and no receiver are given, and the save still succeeds; the same gap on a dispatch
    // note is refused with a message.
    TDocumentoArquivo doc = documento("H", "1", "H-77");
    ASSERT_TRUE(arquivo().Grava(doc, 1, 1));
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where tipo_docto = 'H' and data_entrega is null"), 1);
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail"), 0);
}

TEST_F(ArquivoDocumentosTest, AwbSavedWhenItsFiscalDataAgree)
{
    TDocumentoArquivo doc = documento("A", "CAN", "12345678");
    arquivo().ValidaDocumento(doc, 1);
    ASSERT_TRUE(arquivo().Grava(doc, 1, 1));
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where tipo_docto = 'A'"), 1);
    EXPECT_EQ(arquivo().ultimoTipoSalvo, "A");
    EXPECT_EQ(arquivo().ultimoGrupoSalvo, 0);  // an airline is no company group
}

TEST_F(ArquivoDocumentosTest, ChangedProposedDateSendsTheDivergenceWithTheSaveOnly)
{
    TDocumentoArquivo doc = documento("N", "1", "5001");
    arquivo().ValidaDocumento(doc, 1);
    // The proposal is kept apart from dataEntrega, so changing the date does not lose it. Grava
    // compares the two, here 10/01 10:30 with 11/01 09:00, and puts both into the mail. Without
    // this proposal the rest of the test would prove nothing, hence ASSERT.
    ASSERT_EQ(doc.dataProposta, QDateTime(QDate(2026, 1, 10), QTime(10, 30)));
    doc.dataEntrega = QDateTime(QDate(2026, 1, 11), QTime(9, 0));
    // Typed but never saved (the row cancelled): nothing queued.
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail"), 0);

    ASSERT_TRUE(arquivo().Grava(doc, 1, 1));
    EXPECT_EQ(conta("select count(*) from dbo.tblsmtpmail where recipientaddress = 'qualidade@korvelta.test' "
                    "and body like '%10/01/2026 10:30%' and body like '%11/01/2026 09:00%'"),
              1);
    EXPECT_EQ(mensagens(), QStringList{S("E-mail de Confirmação de Entrega Divergente Enviado")});
}

// ---- Boxes, bags, limits ----------------------------------------------------------------------

TEST_F(ArquivoDocumentosTest, TwoClerksProposingTheSameBoxGetDistinctCodes)
{
    // Proposing a box reserves nothing, so two calls before a save give the same code.
    const int proposta1 = arquivo().ProximaCaixa();
    const int proposta2 = arquivo().ProximaCaixa();
    EXPECT_EQ(proposta1, proposta2);
    // The code is settled at the save: the first box gets 3, and the second, proposed with the
    // same code, moves on to 4.
    const int primeira = arquivo().GravaCaixa("I", proposta1, "A", "OPERADOR");
    const int segunda = arquivo().GravaCaixa("I", proposta2, "B", "OPERADOR");
    EXPECT_EQ(primeira, 3);
    EXPECT_EQ(segunda, 4);
    // Bag 7 is asked for, but box 3 is new and has none, so the bag gets 1. Callers must use the
    // returned pair, not the numbers they sent.
    const auto [caixa, saco] = arquivo().GravaSaco("I", primeira, 7, "SACO");
    EXPECT_EQ(caixa, 3);
    EXPECT_EQ(saco, 1);
}

TEST_F(ArquivoDocumentosTest, TenBagsPerBoxAndHundredDocumentsPerBag)
{
    // With its first bag already there, box 1 now has ten, and bag 2 holds 100 documents.
    runScript("insert into dbo.arquivo_sacos (cod_caixa, cod_saco) select 1, n from generate_series(2, 10) n;"
              "insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "select 1, 2, 'H', '1', 'H' || n from generate_series(1, 100) n");
    EXPECT_FALSE(arquivo().ProximoSaco(1).has_value());
    EXPECT_EQ(arquivo().ProximoSaco(2), 2);
    // Skipping ProximoSaco does not get round the limit: the save of an eleventh bag throws.
    EXPECT_THROW(arquivo().GravaSaco("I", 1, 11, "ONZE"), korv::db::DbError);

    TDocumentoArquivo doc;
    EXPECT_FALSE(arquivo().IniciaDocumento(1, 2, "OPERADOR", doc));
    EXPECT_TRUE(arquivo().IniciaDocumento(1, 1, "OPERADOR", doc));
    // In a batch the full bag is still told, but the row may start. This gives the second of the
    // two equal messages below; the first came from the refused call for bag 2.
    arquivo().lote = true;
    EXPECT_TRUE(arquivo().IniciaDocumento(1, 2, "OPERADOR", doc));
    EXPECT_EQ(mensagens(), (QStringList{S("Quantidade Excedida. Máximo de 10 sacos por Caixa."),
                                        S("Quantidade Excedida. Máximo de 100 documentos por Saco."),
                                        S("Quantidade Excedida. Máximo de 100 documentos por Saco.")}));
}

TEST_F(ArquivoDocumentosTest, SearchBoxTellsSealStatusAndPlace)
{
    arquiva("N", "1", "5001", 2);
    // Localiza takes ND and AWB as types, not the one-letter codes of a typed document.
    const TLocalizacaoDocumento nota = arquivo().Localiza("ND", "1", "5001");
    EXPECT_EQ(nota.lacre, "LACRE-77");
    EXPECT_EQ(nota.status, "ENTREGUE/EFETUADA");  // as the note's own screen words it
    EXPECT_EQ(nota.caixa, 2);
    EXPECT_EQ(nota.saco, 1);
    EXPECT_EQ(arquivo().Localiza("AWB", "CAN", "12345678").status, "LIBERADO");  // an AWB's own words

    // A company code that names no group is searched with no sigla: no seal, and not archived.
    const TLocalizacaoDocumento semGrupo = arquivo().Localiza("ND", "99", "5001");
    EXPECT_TRUE(semGrupo.lacre.isEmpty());
    EXPECT_FALSE(semGrupo.caixa.has_value());
    // The two messages belong to the AWB, which was never archived in this test, and to the
    // unknown company; the note found in box 2 gives none.
    EXPECT_EQ(mensagens(), (QStringList{S("Documento não Arquivado."), S("Documento não Arquivado.")}));
}

}  // namespace
