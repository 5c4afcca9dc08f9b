// Unproductive pick-ups worked off: registered once by the occurrence record's save, the pages by
// the rights, the two decisions (No to both, Yes with the new pick-up opened), a reason only when
// the database asks for it, the lookup and its cancel, and the sheet that sets them inactive,
// imported twice.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAcesso.h"
#include "FuncaoGlobal/UGlobais.h"
#include "app/UMenuOperacional.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqComplexa.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/UColetaImprodutiva.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Dataset.h"
#include "platform/office/Planilha.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Decodes the literal as UTF-8, so accented texts such as "Importação Concluída." compare equal to
// the messages caught from the screen.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Pick-ups 9901 to 9903 of group 1: 9901 and 9902 of a sender paid for unproductive pick-ups,
// 9903 of one that is not; code 62 is flagged unproductive, 63 is not.
const char* const kFixtura = R"sql(
delete from dbo.coleta_improdutiva;
delete from dbo.coletadestino where cod_grupoempresa = 1 and numero_coleta >= 9901;
delete from dbo.coleta where cod_grupoempresa = 1 and numero_coleta >= 9901;
insert into dbo.cliente (codigo_cnpj_cpf, nome, remunera_coleta_improdutiva) values
  ('41222333000150', 'REMUNERA COLETA', true), ('42222333000160', 'NAO REMUNERA', false) on conflict do nothing;
insert into dbo.codocorrencia (codigo, texto, tp_providencia, inativo, tp_coleta_improdutiva) values
  ('62', 'NADA A COLETAR', 'N', 0, true), ('63', 'ATRASO', 'N', 0, false)
  on conflict (codigo) do update set tp_coleta_improdutiva = excluded.tp_coleta_improdutiva, inativo = 0;
insert into dbo.ocorrencia_tipo (id_tp_ocorr, ds_tp_ocorr, aplica_em_nd, aplica_em_coleta, aplica_em_awb)
  values (990, 'COLETAS', true, true, true) on conflict do nothing;
insert into dbo.codocorrencia_tipo (cod_ocorrencia, id_tp_ocorr) values ('62', 990), ('63', 990) on conflict do nothing;
insert into dbo.coleta (cod_grupoempresa, numero_coleta, cod_cnpj_cpf_remetente, status, data_hora_para_coleta, sigla_grupoempresa) values
  (1, 9901, '41222333000150', 'L', '2026-03-02 10:00', 'SAO'), (1, 9902, '41222333000150', 'L', '2026-03-03 10:00', 'SAO'),
  (1, 9903, '42222333000160', 'L', '2026-03-04 10:00', 'SAO');
insert into dbo.coletadestino (cod_grupoempresa, numero_coleta, sequencia_destino, sig_dest_aerea, volume_dest, peso_dest, valor)
  select 1, 9901, 1, min(sigla), 4, 20, 100 from dbo.siglaaerea;
)sql";

// Each test starts with coleta_improdutiva holding one undecided row for each of 9901, 9902 and
// 9903. Rights are left to the test, which has to store them before it builds the screen.
class ColetaImprodutivaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsColeta();
        // The script clears coleta_improdutiva and coletadestino before coleta, children first. It
        // deletes from 9901 upwards rather than just the three numbers, so higher-numbered orders
        // left by a run that generated new pick-ups go too.
        adminExecute(S(kFixtura));
        // The rows come from the occurrence procedure, not from a direct insert. 9903 is
        // registered as well, although its sender is not paid: the flag on code 62 decides this,
        // and the sender's flag matters later, when charging is refused.
        for (int numero : {9901, 9902, 9903})
            registraOcorrencia(numero, S("62"));
    }

    // Saves one occurrence as a JSON object for a document of type C in group 1. The procedure
    // answers with a refusal text, and an empty one means the record was accepted. A failed ASSERT
    // leaves this helper but not the test that called it.
    void registraOcorrencia(int coleta, const QString& codigo)
    {
        const QString item = S(R"({"tipo_doc":"C","num_doc":"%1","cod_grupoempresa_doc":1,"codigo_ocorr":"%2"})")
                                 .arg(coleta)
                                 .arg(codigo);
        const QString recusa =
            valor(S("select ret_msg from dbo.stored_grava_ocorrencia('I', 1, null, 'X', '', cast(:i as jsonb), '', "
                    "'OCORRENCIA', null, null, null, 'SAO', null)"),
                  {item})
                .toString();
        ASSERT_TRUE(recusa.isEmpty()) << recusa.toStdString();
    }

    // Inserts the right or overwrites its value, so a test can turn the same right from N to S
    // halfway through. The user is fixed as OPERADOR, the name the tests also pass to the
    // procedures.
    void direito(const QString& nivel4, const char* valor)
    {
        adminExecute(S("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
                       "desc_nivel4, enabled_menu) values (1, 'OPERADOR', 'OPERACIONAL', 'SAC', 'Coleta Improdutiva', :n, :v) "
                       "on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) "
                       "do update set enabled_menu = excluded.enabled_menu"),
                     {nivel4, S(valor)});
    }
    void todosDireitos()
    {
        for (const char* d : {"Gerar Nova Coleta", "Cobrar Coleta", "Inativar Coletas Improdutivas"})
            direito(S(d), "S");
    }

    // Returns the pick-up numbers in the order of the list. The walk moves the screen's own cursor
    // to the end, so a test that then acts on a given row must call posiciona first.
    QStringList coletas(korv::db::Dataset& lista)
    {
        QStringList r;
        for (lista.first(); !lista.eof(); lista.next())
            r << lista.fieldByName(S("NUMERO_COLETA")).asString();
        return r;
    }
    // The screen's buttons and its "Abrir Coleta Nova" action work on the current row, so this
    // comes before each of them. A number that is not in the list is reported as a failure here.
    void posiciona(korv::db::Dataset& lista, int numero)
    {
        ASSERT_TRUE(lista.locate(S("NUMERO_COLETA"), numero));
    }
    // Packs the row into one text: new pick-up decision, charge decision, new number, reason id.
    // "N-::" is No to the new pick-up with the charge still open; "SN:9950:1" would be Yes with
    // new order 9950, then No with reason 1. Each column needs its coalesce, because one null
    // would make the whole concatenation null.
    QString decisoes(int numero)
    {
        return valor(S("select coalesce(gerar_nova_coleta, '-') || coalesce(cobrar_coleta, '-') || ':' || "
                       "coalesce(cod_coleta_nova::text, '') || ':' || coalesce(id_motivo_nao_cobrar::text, '') "
                       "from dbo.coleta_improdutiva where numero_coleta = :n"),
                     {numero})
            .toString();
    }

    // Holds the sheets written by the import test; the folder and its files are removed when the
    // fixture is destroyed.
    QTemporaryDir m_pasta;
};

TEST_F(ColetaImprodutivaTest, TheOccurrenceRecordRegistersAFlaggedPickUpOnce)
{
    registraOcorrencia(9901, S("62"));  // a second record of the same pick-up
    registraOcorrencia(9903, S("63"));  // a code that is not flagged
    // string_agg gives one entry per row, so a second row for 9901 would show up as
    // "9901,9901,9902,9903" and fail the comparison.
    EXPECT_EQ(valor(S("select string_agg(numero_coleta::text, ',' order by numero_coleta) from dbo.coleta_improdutiva "
                      "where numero_coleta between 9901 and 9903")).toString(),
              S("9901,9902,9903"));
}

// The rights act in two places: on the pages and buttons of the screen, and inside the procedures.
// The test stores one set of rights, checks both places, then swaps the rights and checks both
// again.
TEST_F(ColetaImprodutivaTest, PagesAndButtonsFollowTheRightsAndTheProceduresCheckThem)
{
    direito(S("Gerar Nova Coleta"), "N");
    direito(S("Cobrar Coleta"), "S");
    direito(S("Inativar Coletas Improdutivas"), "N");
    auto* tela = new TFColetaImprodutiva;
    EXPECT_FALSE(tela->PaginaVisivel(tela->TabGerarNovaColeta));
    EXPECT_TRUE(tela->PaginaVisivel(tela->TabCobrarColeta));
    EXPECT_FALSE(tela->PaginaVisivel(tela->TabInativas));
    EXPECT_TRUE(tela->btnCobrarColeta->isEnabled());
    tela->close();
    // Calls the procedure directly, past the hidden page, so the refusal can come from nowhere but
    // the database. It reaches the test as an exception.
    EXPECT_ANY_THROW(main().execute(S("select dbo.stored_coleta_improdutiva_gera_nova_coleta(1, 9901, 'N', 'OPERADOR')")));

    direito(S("Cobrar Coleta"), "N");
    direito(S("Gerar Nova Coleta"), "S");
    // A second screen is built after the rights change, rather than expecting the first one to
    // follow them.
    auto* outra = new TFColetaImprodutiva;
    EXPECT_TRUE(outra->PaginaVisivel(outra->TabGerarNovaColeta));
    EXPECT_FALSE(outra->btnCobrarColeta->isEnabled());
    outra->close();
    // The same call that threw above must now pass, which shows that the right caused the refusal
    // and not the arguments. Charging is then refused in its turn, since that right is now N.
    main().execute(S("select dbo.stored_coleta_improdutiva_gera_nova_coleta(1, 9901, 'N', 'OPERADOR')"));
    EXPECT_ANY_THROW(main().execute(S("select dbo.stored_coleta_improdutiva_cobrar_coleta(1, 9901, 'S', 'OPERADOR')")));
}

TEST_F(ColetaImprodutivaTest, NoToBothQuestionsRecordsNoAndAsksNoReasonWhenNoneIsNeeded)
{
    todosDireitos();
    TFMenuOperacional menu;
    QAction* item = menu.ItemDoMenu(S("ColetaImprodutiva1"));
    ASSERT_NE(item, nullptr);
    item->setEnabled(true);  // the login's menu rights are not applied to this main form
    QPointer<TFColetaImprodutiva> tela;
    // The handler is only stored here. It runs once item->trigger() opens the screen, so the
    // checks inside it happen during that call and the ones after it see the finished run.
    hook.answerDialog(S("FColetaImprodutiva"), [&](QWidget& janela) {
        tela = qobject_cast<TFColetaImprodutiva*>(&janela);
        EXPECT_TRUE(tela);
        // An ASSERT cannot be used in a handler that returns a value, so a failed cast is reported
        // by the EXPECT and then left by hand before the pointer is used.
        if (!tela)
            return 0;
        // The list may hold other pick-ups, so the pattern keeps 9901 to 9903. The comparison also
        // fixes their order.
        EXPECT_EQ(coletas(*tela->QryGerarNovaColeta).filter(QRegularExpression(S("^990[123]$"))),
                  (QStringList{S("9901"), S("9902"), S("9903")}));
        posiciona(*tela->QryGerarNovaColeta, 9903);
        hook.answerMessageContaining(S("Deseja Gerar Nova Coleta?"), QMessageBox::No);
        user::click(tela->BtnGerarNovaColeta);
        // The answer No is stored as N and the charge stays undecided. That moves 9903 from the
        // first list to the charging list, as the next two checks show.
        EXPECT_EQ(decisoes(9903), S("N-::"));
        EXPECT_FALSE(coletas(*tela->QryGerarNovaColeta).contains(S("9903")));
        EXPECT_TRUE(coletas(*tela->QryCobrarColeta).contains(S("9903")));
        // Its new pick-up stays empty and "Abrir Coleta Nova" opens nothing.
        posiciona(*tela->QryCobrarColeta, 9903);
        EXPECT_TRUE(tela->QryCobrarColeta->fieldByName(S("COD_COLETA_NOVA")).isNull());
        tela->AbrirColetaNova1->trigger();
        // Not charging a pick-up of a sender not paid for them asks no reason.
        hook.answerMessageContaining(S("Deseja Cobrar esta Coleta?"), QMessageBox::No);
        user::click(tela->btnCobrarColeta);
        EXPECT_EQ(decisoes(9903), S("NN::"));
        EXPECT_FALSE(coletas(*tela->QryCobrarColeta).contains(S("9903")));
        tela->close();
        return 0;
    });
    item->trigger();
    user::processEvents();
    // Looks through the dialogs the hook recorded, so a reason dialog opened at any point of the
    // run fails the test. The loop after it reports whatever was shown without a prepared answer.
    for (const auto& d : hook.shown())
        EXPECT_NE(d.className, S("TFLogAlteracao"));
    for (const auto& d : hook.unanswered())
        ADD_FAILURE() << "unanswered: " << d.className.toStdString() << " " << d.text.toStdString();
    // No answer may be left over: this proves that both questions were really asked.
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

TEST_F(ColetaImprodutivaTest, YesGeneratesTheNewPickUpAndNotChargingItNeedsTheReason)
{
    todosDireitos();
    auto* tela = new TFColetaImprodutiva;
    posiciona(*tela->QryGerarNovaColeta, 9901);
    hook.answerMessageContaining(S("Deseja Gerar Nova Coleta?"), QMessageBox::Yes);
    user::click(tela->BtnGerarNovaColeta);
    // A null number reads as 0, so the ASSERT below stops the test when no new pick-up was linked
    // to 9901.
    const int nova = valor(S("select cod_coleta_nova from dbo.coleta_improdutiva where numero_coleta = 9901")).toInt();
    ASSERT_GT(nova, 0);
    // Reads the generated order in one row: status, sender, whether its collection time lies ahead
    // of the database clock, and how many destinations it has. The fixture gave 9901 one
    // destination, so a count of 1 shows that it was copied.
    korv::db::Dataset copia(&main(), S("select c.status, c.cod_cnpj_cpf_remetente, c.data_hora_para_coleta > localtimestamp, "
                                       "(select count(*) from dbo.coletadestino d where d.cod_grupoempresa = 1 "
                                       "and d.numero_coleta = c.numero_coleta) from dbo.coleta c "
                                       "where c.cod_grupoempresa = 1 and c.numero_coleta = :n"));
    copia.setParamValues({nova});
    copia.open();
    EXPECT_EQ(copia.field(0).asString(), S("L"));
    EXPECT_EQ(copia.field(1).asString(), S("41222333000150"));
    EXPECT_TRUE(copia.field(2).asBoolean());
    EXPECT_EQ(copia.field(3).asInteger(), 1);

    // "Abrir Coleta Nova" opens the new order on the pick-up screen.
    posiciona(*tela->QryCobrarColeta, 9901);
    // Stays 0 if the pick-up screen does not open, which cannot equal nova, already known to be
    // above 0.
    int aberta = 0;
    hook.answerDialog(S("TFCadColeta"), [&](QWidget& janela) {
        aberta = static_cast<TFCadColeta&>(janela).Documento().Qry_Coleta->fieldByName(S("NUMERO_COLETA")).asInteger();
        return 0;
    });
    tela->AbrirColetaNova1->trigger();
    EXPECT_EQ(aberta, nova);

    // Yes to the charge never asks a reason; No for a sender paid for them does, and keeps it.
    hook.answerMessageContaining(S("Deseja Gerar Nova Coleta?"), QMessageBox::No);
    posiciona(*tela->QryGerarNovaColeta, 9902);
    user::click(tela->BtnGerarNovaColeta);
    posiciona(*tela->QryCobrarColeta, 9902);
    hook.answerMessageContaining(S("Deseja Cobrar esta Coleta?"), QMessageBox::Yes);
    user::click(tela->btnCobrarColeta);
    EXPECT_EQ(decisoes(9902), S("NS::"));
    // Prepared only after 9902 was charged, so this answer belongs to the refusal for 9901. The
    // chosen entry ends in 1, and that is the reason id expected in decisoes below.
    hook.answerDialog(S("TFLogAlteracao"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        EXPECT_EQ(dialogo.Lbl_Mensagem->text(), S("Informe o motivo para não cobrar a coleta improdutiva"));
        EXPECT_EQ(dialogo.windowTitle(), S("Coleta Improdutiva"));
        dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(S("CLIENTE AUSENTE - 1")));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    posiciona(*tela->QryCobrarColeta, 9901);
    hook.answerMessageContaining(S("Deseja Cobrar esta Coleta?"), QMessageBox::No);
    user::click(tela->btnCobrarColeta);
    EXPECT_EQ(decisoes(9901), S("SN:%1:1").arg(nova));
    EXPECT_EQ(hook.pendingAnswers(), 0);
    tela->close();

    // Without the reason the database refuses not charging.
    main().execute(S("select dbo.stored_coleta_improdutiva_gera_nova_coleta(1, 9903, 'N', 'OPERADOR')"));
    // Turning the sender of 9903 into a paid one is what makes the reason compulsory. With the
    // flag off, No without a reason was accepted in the test before.
    adminExecute(S("update dbo.cliente set remunera_coleta_improdutiva = true where codigo_cnpj_cpf = '42222333000160'"));
    EXPECT_ANY_THROW(main().execute(S("select dbo.stored_coleta_improdutiva_cobrar_coleta(1, 9903, 'N', 'OPERADOR')")));
}

TEST_F(ColetaImprodutivaTest, TheLookupFiltersTheListAndItsCancelRemovesTheFilter)
{
    todosDireitos();
    auto* tela = new TFColetaImprodutiva;
    // Both runs type 9902 and search, and differ just in the button that closes the dialog. The
    // handler copies cancela and is stored before the click, because the click is what opens the
    // dialog.
    const auto pesquisa = [&](bool cancela) {
        hook.answerDialog(S("TFPesqComplexa"), [cancela](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFPesqComplexa&>(janela);
            EXPECT_EQ(dialogo.windowTitle(), S("Pesquisa de Coletas Improdutivas - Gerar Nova Coleta"));
            user::typeText(dialogo.Edt(2), S("9902"), false);
            user::click(dialogo.BotaoPesquisa);
            user::click(cancela ? dialogo.btnFechar : dialogo.btnConfirma);
            return dialogo.result();
        });
        user::click(tela->btnpesq1);
    };
    pesquisa(false);
    EXPECT_EQ(coletas(*tela->QryGerarNovaColeta), QStringList{S("9902")});
    pesquisa(true);
    // After the cancel at least the three fixture pick-ups must be back; the list may hold others,
    // so no exact count is expected.
    EXPECT_GE(coletas(*tela->QryGerarNovaColeta).size(), 3);
    tela->close();
}

TEST_F(ColetaImprodutivaTest, TheSheetSetsPickUpsInactiveAllOrNoneAndCanBeImportedTwice)
{
    todosDireitos();
    auto* tela = new TFColetaImprodutiva;
    // Writes a sheet with the header row and the given lines, then clicks import. Both answers
    // must be waiting before the click: No to the offer of a model sheet, and then the path for
    // the file dialog.
    const auto importa = [&](const QString& nome, const std::vector<std::vector<QVariant>>& linhas) {
        const QString arquivo = m_pasta.filePath(nome);
        std::vector<std::vector<QVariant>> celulas{{S("COD_GRUPOEMPRESA_COLETA"), S("NUMERO_COLETA"), S("INATIVO")}};
        celulas.insert(celulas.end(), linhas.begin(), linhas.end());
        korv::office::GravaPlanilhaXlsx(arquivo, S("Plan1"), celulas);
        hook.answerMessageContaining(S("Obter modelo de planilha"), QMessageBox::No);
        hook.answerNextFileName(arquivo);
        user::click(tela->btnImportar);
    };
    // The INATIVO column decides per row: 9901 with S becomes inactive, while 9902 with N stays
    // out of the inactive list.
    importa(S("a.xlsx"), {{1, 9901, S("S")}, {1, 9902, S("N")}});
    EXPECT_EQ(hook.messages().last(), S("Importação Concluída."));
    EXPECT_EQ(coletas(*tela->QryInativas), QStringList{S("9901")});
    EXPECT_EQ(tela->QryInativas->fieldByName(S("USUARIO_INATIVO")).asString(), S("OPERADOR"));
    EXPECT_FALSE(coletas(*tela->QryGerarNovaColeta).contains(S("9901")));

    // An unknown pick-up refuses the whole sheet; the session table is emptied for each sheet.
    importa(S("b.xlsx"), {{1, 9902, S("S")}, {1, 99999, S("S")}});
    EXPECT_TRUE(hook.messages().filter(S("99999 não encontrada")).size() == 1) << hook.messages().join('|').toStdString();
    EXPECT_EQ(coletas(*tela->QryInativas), QStringList{S("9901")});
    importa(S("c.xlsx"), {{1, 9902, S("S")}});
    // 9901 stays inactive although this sheet does not mention it: an import adds to the earlier
    // ones and does not replace them.
    EXPECT_EQ(coletas(*tela->QryInativas), (QStringList{S("9901"), S("9902")}));
    tela->close();
}

}  // namespace
