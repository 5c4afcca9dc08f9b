// A pick-up order made from a NOTFIS file: the rows the database answers for a file of two NFs,
// the reopening by id, the save's checks in their order, the documents with their series and the
// save that leaves nothing when a document is refused, and the clerk's path by widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "app/UMenuOperacional.h"
#include "edi/UColetaNotfis.h"
#include "edi/telas/UImpNotFiscoleta.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "pickups/tela/UCadColeta.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The sender ties the set-up together: SetUp registers it as a client, record 311 of each file
// names it, and completos() saves with it. If one of them changed alone, the pick-up place would
// no longer be found from the file.
const QString kRemetente = S("68333444000100");

// The texts are already filled to the width of their columns, since they are placed in the line as
// they stand: value 000000000012345 is 123.45 and weight 0000500 is 5.00.
struct NotaFixa {
    const char* destinatario;
    const char* cnpjDestinatario;
    const char* serie;
    const char* numero;
    const char* volumes;
    const char* valor;  // hundredths
    const char* peso;   // hundredths
};

// Offers two ways into the same import: tests that use TColetaNotfis directly, with completos() as
// the clerk's answers, and tests that open the screen through the menu. Both read files written by
// arquivo() and check the rows left in the database.
class ColetaNotfisTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        RegistraFormsColeta();
        // The global has to name the same company group as the code 1 passed to TColetaNotfis,
        // because the documents of an order are found by this sigla.
        SiglaGrupoEmpresa = valor(S("select sigla from dbo.grupoempresa where codigo = 1")).toString();
        // Each insert is skipped when its row exists, so the script can run before every test. The
        // cities come before the client, which looks up the code of city A. City A takes the
        // lowest sigla and city B the highest, so a sigla on the screen tells which city it came
        // from.
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao, sig_siglaaerea) "
            " select 'CIDADE COLETA NOTFIS A', 'SP', 'C', (select min(sigla) from dbo.siglaaerea) "
            " where not exists (select 1 from dbo.cidade where descricao = 'CIDADE COLETA NOTFIS A');"
            "insert into dbo.cidade (descricao, sig_estado, localizacao, sig_siglaaerea) "
            " select 'CIDADE COLETA NOTFIS B', 'RJ', 'C', (select max(sigla) from dbo.siglaaerea) "
            " where not exists (select 1 from dbo.cidade where descricao = 'CIDADE COLETA NOTFIS B');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, bairro, cep, cod_cidade) "
            " select '68333444000100', 'EXPEDIDOR COLETA NOTFIS', 'RUA DAS NOTAS', 'CENTRO', '01001000', "
            " (select min(codigo) from dbo.cidade where descricao = 'CIDADE COLETA NOTFIS A') on conflict do nothing;"
            "update dbo.operacao_modal set tp_emergencia = false, tp_exigekm = false where ds_modal = 'RODOVIÁRIO';"));
        // The same minimum and maximum as in the script, so m_siglaA belongs to city A and
        // m_siglaB to city B.
        m_siglaA = valor(S("select min(sigla) from dbo.siglaaerea")).toString();
        m_siglaB = valor(S("select max(sigla) from dbo.siglaaerea")).toString();
        m_modal = valor(S("select id_modal from dbo.operacao_modal where ds_modal = 'RODOVIÁRIO'")).toString();
    }

    // Writes a NOTFIS file: the records 000 and 310, the sender in 311, then a 312 for the
    // recipient followed by a 313 for each of its notes. The file is closed on return, so the path
    // can be read at once.
    QString arquivo(const QString& nome, const QList<NotaFixa>& notas)
    {
        QStringList linhas{S("000"), S("310"), korvtest::LinhaFixa({{1, S("311")}, {4, kRemetente}})};
        QString ultimo;
        for (const NotaFixa& n : notas) {
            // A recipient record is written only when the recipient differs from that of the note
            // before, so two notes in a row for one recipient share a single 312.
            if (ultimo != S(n.cnpjDestinatario))
                linhas << korvtest::LinhaFixa({{1, S("312")}, {4, S(n.destinatario)}, {44, S(n.cnpjDestinatario)},
                                               {133, S("Cidade Destino")}, {186, S("RJ")}});
            ultimo = S(n.cnpjDestinatario);
            // Each pair is a start column, counted from 1, and its text. A text longer than its
            // column would run into the next one: the seven digits of the number at 34 end just
            // before the date at 41.
            linhas << korvtest::LinhaFixa({{1, S("313")}, {26, S("2")}, {29, S("C")}, {30, S(n.serie)}, {34, S(n.numero)},
                                           {41, S("15032026")}, {49, S("DOCUMENTOS")}, {64, S("CAIXA")}, {79, S(n.volumes)},
                                           {86, S(n.valor)}, {101, S(n.peso)}});
        }
        const QString caminho = m_pasta.filePath(nome);
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        // One byte per character keeps the columns in place for a reader that counts bytes.
        f.write(linhas.join(S("\r\n")).toLatin1());
        return caminho;
    }

    // Two notes for one recipient, whose totals the tests rely on: 3 + 2 = 5 volumes, 5.00 + 2.50
    // = 7.50 of weight and 123.45 + 100.00 = 223.45 of value. completos() repeats these totals.
    QString duasNotas()
    {
        return arquivo(S("DUAS.txt"), {{"LOJA CENTRAL", "11222333000181", "1  ", "0004501", "00003", "000000000012345", "0000500"},
                                       {"LOJA CENTRAL", "11222333000181", "2  ", "0004502", "00002", "000000000010000", "0000250"}});
    }

    // A full set of answers that Gera accepts. The refusal cases start from it and spoil only what
    // they test, so a new mandatory field has to be filled here as well.
    TDadosColetaNotfis completos()
    {
        TDadosColetaNotfis d;
        d.remetente = kRemetente;
        d.contato = S("MARIA");
        d.pagador = S("C");
        d.avista = S("N");
        d.emergencia = S("N");
        d.idModal = m_modal;
        // Counted from today because the database refuses a pick-up time that is not later than
        // the issue. The fields hold text as typed on the screen, in day/month/year order.
        d.dataHoraColeta = QDateTime::currentDateTime().addDays(2).toString(S("dd/MM/yyyy")) + S(" 10:00");
        d.conteudo = S("DOCUMENTOS");
        d.embalagem = S("CAIXA");
        d.observacao = S("COLETAR NA DOCA 2");
        d.destNome = S("LOJA CENTRAL");
        d.destino = m_siglaB;
        d.volume = S("5");
        d.peso = S("7,5");
        d.valor = S("223,45");
        return d;
    }

    // Triggering the menu item returns no form, so it is looked for among the top-level windows.
    // The result is null if the item or the form is missing, and callers assert on it.
    TFImportaNotifisColeta* abrePeloMenu(TFMenuOperacional& menu)
    {
        QAction* item = menu.ItemDoMenu(S("PadraoProceda1"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        item->trigger();
        // Lets pending events run before the windows are searched.
        user::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<TFImportaNotifisColeta*>(w))
                return j;
        return nullptr;
    }

    // Counts all orders, so a comparison before and after shows a row left by a save that should
    // have failed.
    int coletas() { return valor(S("select count(*) from dbo.coleta")).toInt(); }

    QTemporaryDir m_pasta;
    QString m_siglaA, m_siglaB, m_modal;
};

// Follows one import through the database: the rows returned, the same rows read again by id, and
// the effect of a second recipient.
TEST_F(ColetaNotfisTelaTest, AnswerRowsOfAFileOfTwoNFsAndTheirReopening)
{
    TColetaNotfis coleta(main(), UsuarioLogadoCurto, 1, SiglaGrupoEmpresa);
    coleta.ImportaArquivo(duasNotas());
    auto& r = coleta.Resultado();
    ASSERT_EQ(r.recordCount(), 2);
    // Trimmed so that blanks filling a column do not decide a comparison.
    const auto campo = [&r](const char* nome) { return r.fieldByName(QLatin1String(nome)).asString().trimmed(); };
    const int id = int(r.fieldByName(S("ID_EDI")).asInteger());
    EXPECT_GT(id, 0);
    // Number and series are joined by a hyphen, and the blanks after the series in the file are
    // gone: "1  " gives 0004501-1.
    EXPECT_EQ(coleta.DocumentosDoResultado(), (QStringList{S("0004501-1"), S("0004502-2")}));
    // The fields below are read from the current row, so the cursor is first put on a known one.
    r.first();
    EXPECT_EQ(campo("COD_CNPJ_CPF_REMETENTE"), kRemetente);
    // The file carries only the sender's number; the name, address, postal code and city of the
    // pick-up place come from the client register.
    EXPECT_EQ(campo("LOCAL_COLETA"), S("EXPEDIDOR COLETA NOTFIS"));
    EXPECT_EQ(campo("LOCAL_COLETA_COD_CNPJ_CPF"), kRemetente);
    EXPECT_EQ(campo("LOCAL_COLETA_ENDERECO"), S("RUA DAS NOTAS"));
    EXPECT_EQ(campo("LOCAL_COLETA_CEP"), S("01001000"));
    EXPECT_EQ(r.fieldByName(S("LOCAL_COLETA_COD_CIDADE")).asInteger(),
              valor(S("select codigo from dbo.cidade where descricao = 'CIDADE COLETA NOTFIS A'")).toInt());
    EXPECT_EQ(campo("COD_CNPJ_CPF_DESTINATARIO"), S("11222333000181"));
    EXPECT_EQ(campo("NOME_DESTINATARIO"), S("LOJA CENTRAL"));
    EXPECT_EQ(campo("CONTEUDO"), S("DOCUMENTOS"));
    EXPECT_EQ(campo("EMBALAGEM"), S("CAIXA"));
    // The file's totals stand on every row.
    for (r.first(); !r.eof(); r.next()) {
        EXPECT_EQ(r.fieldByName(S("VOLUME_TOTAL")).asInteger(), 5);
        EXPECT_DOUBLE_EQ(r.fieldByName(S("PESO_TOTAL")).asFloat(), 7.5);
        EXPECT_DOUBLE_EQ(r.fieldByName(S("VALOR")).asFloat(), 223.45);
        EXPECT_EQ(campo("DEST_INFORMADO"), S("S"));
        // Contact and pick-up time are in no record of the file; they stay null for the clerk to
        // fill in.
        EXPECT_TRUE(r.fieldByName(S("CONTATO")).isNull());
        EXPECT_TRUE(r.fieldByName(S("DATA_HORA_PARA_COLETA")).isNull());
    }
    // Reopened by its id, the same rows come back; an id never stored answers none.
    coleta.Reabre(QString::number(id));
    EXPECT_EQ(coleta.DocumentosDoResultado(), (QStringList{S("0004501-1"), S("0004502-2")}));
    coleta.Reabre(QString::number(id + 1000));
    EXPECT_TRUE(coleta.Resultado().isEmpty());
    // Two recipients: no single recipient is informed.
    coleta.ImportaArquivo(arquivo(S("DOIS.txt"), {{"LOJA UM", "11222333000181", "1", "0000001", "00001", "000000000001000", "0000100"},
                                                  {"LOJA DOIS", "22333444000190", "1", "0000002", "00001", "000000000001000", "0000100"}}));
    EXPECT_FALSE(coleta.DestinatarioInformado());
    EXPECT_TRUE(coleta.Resultado().fieldByName(S("DEST_INFORMADO")).isNull());
}

// Each case changes a complete set of answers and expects one exact message. Cases with two faults
// at once fix the order of the checks, because only the message of the earlier check may appear.
TEST_F(ColetaNotfisTelaTest, SaveChecksInTheirOrder)
{
    TColetaNotfis coleta(main(), UsuarioLogadoCurto, 1, SiglaGrupoEmpresa);
    coleta.ImportaArquivo(duasNotas());
    struct Caso {
        // Receives a fresh copy for each case, so no fault carries over to the next one.
        std::function<void(TDadosColetaNotfis&)> muda;
        // Compared as a whole, so even the blank at the end of "Data Invalida! " counts.
        QString mensagem;
    };
    // Payer T needs the third party's number, which completos() does not give. Payer F without a
    // contact has a message of its own that speaks of the recipient. A time holding only the
    // mask's separators counts as missing, while 31/02/2030 is filled in but is no date.
    const std::vector<Caso> casos{
        // Emergency comes first, even with the operation type missing too.
        {[](TDadosColetaNotfis& d) { d.emergencia = S("A"); d.idModal.clear(); },
         S("O Campo Programação de Entrega é obrigatório para coletas emergenciais!!!")},
        {[](TDadosColetaNotfis& d) { d.idModal.clear(); d.contato.clear(); }, S("Informe o Tipo de Operação!")},
        {[](TDadosColetaNotfis& d) { d.destino.clear(); }, S("Preenchimento obrigatório dos campos em Vermelho.")},
        {[](TDadosColetaNotfis& d) { d.pagador = S("T"); }, S("Preenchimento obrigatório dos campo [ Terceiro CNPJ - CPF ] em vermelho.")},
        {[](TDadosColetaNotfis& d) { d.pagador = S("F"); d.contato.clear(); },
         S("Preenchimento obrigatório dos campos em Vermelho do destinatário.")},
        {[](TDadosColetaNotfis& d) { d.avista.clear(); }, S("Preenchimento obrigatório dos campos em Vermelho.")},
        {[](TDadosColetaNotfis& d) { d.dataHoraColeta = S("  /  /       :  "); }, S("Informe a Data/Hora para ser efetuada a Coleta!")},
        {[](TDadosColetaNotfis& d) { d.dataHoraColeta = S("31/02/2030 10:00"); }, S("Data Invalida! ")},
    };
    const int antes = coletas();
    for (const Caso& caso : casos) {
        TDadosColetaNotfis d = completos();
        caso.muda(d);
        try {
            coleta.Gera(d);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "saved despite: " << caso.mensagem.toStdString();
        } catch (const TRecusaColetaNotfis& recusa) {
            EXPECT_EQ(recusa.texto, caso.mensagem);
        }
    }
    // A refusal of the record procedure itself comes back as a refusal too.
    TDadosColetaNotfis d = completos();
    // Yesterday's time is complete and well formed, so it passes the checks above and is turned
    // down only by the database.
    d.dataHoraColeta = QDateTime::currentDateTime().addDays(-1).toString(S("dd/MM/yyyy hh:mm"));
    try {
        coleta.Gera(d);
        ADD_FAILURE() << "saved a pick-up time before the issue";
    } catch (const TRecusaColetaNotfis& recusa) {
        EXPECT_EQ(recusa.texto, S("[Coleta] O horário informado para coletar é menor ou igual à data de emissão."));
    }
    // One count covers all the refusals, those of the program and that of the database.
    EXPECT_EQ(coletas(), antes);
}

TEST_F(ColetaNotfisTelaTest, DocumentsCarryTheirSeriesAndARefusedOneLeavesNoOrder)
{
    // The series is what follows the first hyphen, so 4501-A-2 gives A-2. Without a hyphen it is
    // 1, but a hyphen with nothing after it gives an empty series.
    for (const auto& [entrada, serie] : {std::pair{"4501-1", "1"}, {"4501", "1"}, {"4501-A-2", "A-2"}, {"4501-", ""}})
        EXPECT_EQ(TColetaNotfis::SerieDocumento(S(entrada)), S(serie)) << entrada;
    TColetaNotfis coleta(main(), UsuarioLogadoCurto, 1, SiglaGrupoEmpresa);
    coleta.ImportaArquivo(duasNotas());
    const int antes = coletas();
    TDadosColetaNotfis d = completos();
    // The first document is good and the second does not fit its column, so the failure comes when
    // part of the save has already been accepted.
    d.documentos = {S("0004501-1"), S("NUMERO-LONGO-DEMAIS-PARA-A-COLUNA")};
    EXPECT_THROW(coleta.Gera(d), korv::db::DbError);
    EXPECT_EQ(coletas(), antes) << "the order stays only with all its documents";

    const int id = int(coleta.Resultado().fieldByName(S("ID_EDI")).asInteger());
    d.documentos = {S("0004501-1"), S("0004502")};
    // The same object saves after the failed attempt, which shows that the error did not leave it
    // or its connection unusable.
    const TColetaNotfisGerada gerada = coleta.Gera(d);
    EXPECT_EQ(gerada.sigla, SiglaGrupoEmpresa);
    // The order keeps the id of the import it came from.
    EXPECT_EQ(valor(S("select id_edi from dbo.coleta where cod_grupoempresa = :g and numero_coleta = :n"),
                    {gerada.grupo, gerada.numero}).toInt(), id);
    // The full text goes into num_docto_div and the series alone into num_docto_aux_4. The second
    // document was given without a series and gets 1. The order is found by sigla and by its
    // number as text, since num_doc is not numeric here.
    EXPECT_EQ(valor(S("select string_agg(i.num_docto_div || '/' || i.num_docto_aux_4 || '/' || d.sigla_docto, ',' order by i.id) "
                      "from dbo.docto_diversos_item i join dbo.docto_diversos d on d.id_docto = i.id_docto "
                      "where i.tp_doc = 'C' and i.sig_grupo_emp = :s and i.num_doc = :n"),
                    {gerada.sigla, QString::number(gerada.numero)}).toString(),
              S("0004501-1/1/NF,0004502/1/NF"));
    // Joined with ||, so a null in any of the three columns would make the whole text null and
    // fail the comparison.
    EXPECT_EQ(valor(S("select status_transacao || dest_informado || status from dbo.coleta "
                      "where cod_grupoempresa = :g and numero_coleta = :n"), {gerada.grupo, gerada.numero}).toString(),
              S("OKNL"));
}

// Walks the screen without a file: refused and unknown ids, a real reopening, then changes of the
// pick-up place and of the document list. The steps build on one another, and the messages are
// counted from the first refusal on.
TEST_F(ColetaNotfisTelaTest, ReopeningByIdEmptyResultsAndAPlaceThatIsNoClient)
{
    TFMenuOperacional menu;
    // A QPointer turns null if the form is deleted, so the assertion after it never meets a
    // dangling address.
    QPointer<TFImportaNotifisColeta> tela = abrePeloMenu(menu);
    ASSERT_TRUE(tela);
    // A non-numeric id is refused; an id never stored leaves the actions disabled; neither asks for a file.
    user::typeText(tela->EdtEdi, S("12A"));
    user::click(tela->Importar);
    EXPECT_EQ(hook.messages().value(0), S("'12A' não é um ID EDI válido."));
    user::clearText(tela->EdtEdi);
    user::typeText(tela->EdtEdi, S("999999"));
    user::click(tela->Importar);
    EXPECT_FALSE(tela->Gravar->isEnabled());
    EXPECT_FALSE(tela->SpdBI->isEnabled());
    EXPECT_FALSE(tela->SpdBE->isEnabled());
    EXPECT_TRUE(hook.unanswered().size() == 1) << "only the refusal was shown, no file dialog";

    // The file is imported without the screen, so the screen knows nothing but the id and has to
    // fetch the rows by it.
    TColetaNotfis anterior(main(), UsuarioLogadoCurto, 1, SiglaGrupoEmpresa);
    anterior.ImportaArquivo(duasNotas());
    const QString id = anterior.Resultado().fieldByName(S("ID_EDI")).asString();
    user::clearText(tela->EdtEdi);
    user::typeText(tela->EdtEdi, id);
    user::click(tela->Importar);
    EXPECT_TRUE(tela->Gravar->isEnabled());
    EXPECT_EQ(tela->Documentos(), (QStringList{S("0004501-1"), S("0004502-2")}));
    EXPECT_EQ(tela->Db_Outros->text(), S("NF"));
    EXPECT_EQ(tela->EdtCidade->text(), S("CIDADE COLETA NOTFIS A"));
    EXPECT_EQ(tela->PnlLocalColeta->text(), S("Local de Coleta : EXPEDIDOR COLETA NOTFIS - CIDADE COLETA NOTFIS A - SP"));
    // The competence siglas of the place's city ...
    EXPECT_EQ(tela->DBCB_Sig_Competencia->currentText(), m_siglaA);
    EXPECT_EQ(tela->DBCb_Carga->currentText(), S("DOCUMENTOS"));
    // ... and, once the place is no client (its fields cleared, its name editable), of the sender's city.
    adminExecute(S("update dbo.cliente set cod_cidade = (select min(codigo) from dbo.cidade where descricao = "
                   "'CIDADE COLETA NOTFIS B') where codigo_cnpj_cpf = '68333444000100'"));
    // The sender's register now points to city B while the place shown is still in city A, so the
    // sigla expected below can only come from the sender. The number typed next is one that the
    // set-up does not register.
    user::clearText(tela->LocColCNPJ);
    user::typeText(tela->LocColCNPJ, S("99888777000166"));
    EXPECT_TRUE(tela->DBEdit20->text().isEmpty());
    EXPECT_TRUE(tela->EdtCidade->text().isEmpty());
    EXPECT_FALSE(tela->DBEdit20->isReadOnly());
    // Zero stands for a place without a registered city.
    EXPECT_EQ(tela->CodCidadeLocal(), 0);
    EXPECT_EQ(tela->DBCB_Sig_Competencia->currentText(), m_siglaB);
    // A typed city not registered is refused and cleared; a registered one gives the place its code
    // and its competence siglas.
    user::typeText(tela->EdtUF, S("SP"));
    user::typeText(tela->EdtCidade, S("CIDADE QUE NAO HA"));
    // Index 1, because the refused id left the first message of this test.
    EXPECT_EQ(hook.messages().value(1), S("Cidade não Localizada!"));
    EXPECT_TRUE(tela->EdtCidade->text().isEmpty());
    EXPECT_EQ(tela->CodCidadeLocal(), 0);
    user::clearText(tela->EdtCidade);
    // Typed in mixed case although it is registered in capitals: the search does not depend on
    // case.
    user::typeText(tela->EdtCidade, S("Cidade Coleta Notfis A"));
    EXPECT_EQ(tela->CodCidadeLocal(), valor(S("select codigo from dbo.cidade where descricao = 'CIDADE COLETA NOTFIS A'")).toInt());
    EXPECT_EQ(tela->DBCB_Sig_Competencia->currentText(), m_siglaA);
    // The typed document list: "+" adds, "-" removes, an empty text does nothing.
    tela->Db_NumOutros->setCurrentText(S("7777"));
    user::click(tela->SpdBI);
    // The second click adds nothing, so 7777 stands only once in the list checked below.
    user::click(tela->SpdBI);
    tela->Db_NumOutros->setCurrentText(S("0004501-1"));
    user::click(tela->SpdBE);
    // Removing one number keeps the order of the others, and an added number goes to the end.
    EXPECT_EQ(tela->Documentos(), (QStringList{S("0004502-2"), S("7777")}));
    tela->close();
}

// The whole path by widgets, from the file dialog to the order shown on the pick-up screen. The
// file supplies sender, totals and content; the clerk adds the operation type, contact, payer,
// time, destination and packaging.
TEST_F(ColetaNotfisTelaTest, ClerkImportsAFileAndGeneratesThePickUp)
{
    TFMenuOperacional menu;
    QPointer<TFImportaNotifisColeta> tela = abrePeloMenu(menu);
    ASSERT_TRUE(tela);
    // The answer is queued first, because the file dialog is asked for during the click on
    // Importar.
    hook.answerNextFileName(duasNotas());
    user::click(tela->Importar);
    ASSERT_TRUE(tela->Gravar->isEnabled());
    EXPECT_EQ(tela->DbEdt_ClienteRem->text(), kRemetente);
    EXPECT_EQ(tela->DbEdt_Volume->text(), S("5"));
    // The screen shows a decimal comma and always two decimals, so the sum 7.5 reads 7,50.
    EXPECT_EQ(tela->DbEdt_Peso->text(), S("7,50"));
    EXPECT_EQ(tela->DbEdt_Valor->text(), S("223,45"));
    // The search window's answer is also prepared before the button that opens it; the chosen id
    // then lands in EdtID.
    korvtest::escolheNaPesquisa(hook, S("TFPesqComplexa"), m_modal);
    user::click(tela->SB_PesqTransp);
    EXPECT_EQ(tela->EdtID->text(), m_modal);
    // N is already chosen without a click.
    EXPECT_EQ(TFImportaNotifisColeta::Escolha(tela->DBRadioGroup1), S("N"));
    user::typeText(tela->DbEdt_Contato, S("joao"));
    EXPECT_EQ(tela->DbEdt_Contato->text(), S("JOAO"));
    // The buttons are found by object name, the group's name followed by the value; the payer C
    // chosen here is checked in the saved order.
    user::click(tela->findChild<QRadioButton*>(S("DbRGr_Paga_C")));
    user::click(tela->findChild<QRadioButton*>(S("DBRadioGroup6_N")));
    // Only the twelve digits are typed. The mask adds the separators, which makes the sixteen
    // characters of dd/mm/yyyy hh:mm checked further down.
    user::typeText(tela->DbEdt_HoraColeta, QDateTime::currentDateTime().addDays(3).toString(S("ddMMyyyy")) + S("0900"));
    user::typeText(tela->DBMmOBSERVACAO, S("PORTARIA 3"));
    user::typeText(tela->DbEdt_Destino, m_siglaB);
    EXPECT_EQ(tela->DBCb_Carga->currentText(), S("DOCUMENTOS"));
    // The file's packaging is not one the content allows: the clerk picks one of the list.
    EXPECT_EQ(tela->DBCb_Enb->currentIndex(), -1);
    // Stops the test if the list is empty, because index 0 would then select nothing.
    ASSERT_GT(tela->DBCb_Enb->count(), 0);
    tela->DBCb_Enb->setCurrentIndex(0);
    // Loading the lists and choosing the packaging must not undo what was typed before.
    EXPECT_EQ(tela->DBMmOBSERVACAO->toPlainText(), S("PORTARIA 3"));
    EXPECT_EQ(tela->DbEdt_HoraColeta->text().size(), 16);
    const int antes = coletas();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages().value(0), S("Coleta gerada!")) << hook.messages().join(S(" | ")).toStdString();
    ASSERT_EQ(coletas(), antes + 1);
    EXPECT_EQ(tela->EdtGrupo->text(), S("1"));
    EXPECT_EQ(tela->EdtSigla->text(), SiglaGrupoEmpresa);
    // The number is taken from the screen and used as the key of the queries below, so they also
    // check that the screen shows the number really saved.
    const int numero = tela->EdtColeta->text().toInt();
    // concat_ws skips nulls, so a missing column shows up as a shorter text and not as an empty
    // answer.
    EXPECT_EQ(valor(S("select concat_ws('|', cod_cnpj_cpf_remetente, contato, pagador, sig_dest_aerea, local_coleta, "
                      "id_modal, volume_total, observacao) from dbo.coleta where cod_grupoempresa = 1 and numero_coleta = :n"),
                    {numero}).toString(),
              kRemetente + S("|JOAO|C|") + m_siglaB + S("|EXPEDIDOR COLETA NOTFIS|") + m_modal + S("|5|PORTARIA 3"));
    // One row for each NF of the file, tied to the order by document type C, sigla and number.
    EXPECT_EQ(valor(S("select count(*) from dbo.docto_diversos_item where tp_doc = 'C' and sig_grupo_emp = :s and num_doc = :n"),
                    {SiglaGrupoEmpresa, QString::number(numero)}).toInt(), 2);
    // The casts fix two decimals, so the comparison does not depend on the scale of the columns.
    EXPECT_EQ(valor(S("select concat_ws('|', peso_total::numeric(19,2), valor::numeric(19,2)) from dbo.coleta "
                      "where cod_grupoempresa = 1 and numero_coleta = :n"), {numero}).toString(),
              S("7.50|223.45"));
    // With the button disabled, a second click cannot make another order from the same file.
    EXPECT_FALSE(tela->Gravar->isEnabled());
    // The delivery flight is locked once the order exists.
    for (QLineEdit* voo : {tela->DBEdtVoo, tela->DBEdtDtPrevVoo, tela->DBEdtDtPrevChegVoo, tela->DBEdtCia}) {
        EXPECT_TRUE(korv::ui::hasLockedLook(voo)) << voo->objectName().toStdString();
        EXPECT_TRUE(voo->isReadOnly()) << voo->objectName().toStdString();
    }
    tela->close();
    // The order opens on the pick-up screen with its NF documents.
    QPointer<TFCadColeta> cadastro = new TFCadColeta;
    // The key, group and number, has to be set before the search, which loads the order by it.
    cadastro->setChaveColeta(1, numero);
    cadastro->PesquisarClick();
    QStringList itens;
    for (int i = 0; i < cadastro->CbNumeroDocto->count(); ++i)
        itens << cadastro->CbNumeroDocto->itemText(i);
    // Each entry is the document's sigla, a blank and the number with its series, in the order in
    // which they were saved.
    EXPECT_EQ(itens, (QStringList{S("NF 0004501-1"), S("NF 0004502-2")}));
    cadastro->close();
    // If closing has already deleted the form, the QPointer is null and the delete does nothing.
    delete cadastro;
}

}  // namespace
