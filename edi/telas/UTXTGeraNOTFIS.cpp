/*
 * Exports NOTFIS files by two routes that meet in Exporta. The upper form takes a carrier with an
 * AWB or a period; the lower part lets the user move AWBs from a list of recent ones into a
 * selection and export that. The carrier asked at the first showing, m_transportadora, rules both
 * lists and the selection route, while the upper form uses whatever its own field holds. The
 * selection belongs to m_exportacao, so each change goes through that object and ReabreArquivo
 * then reads the rows back into the grid.
 */
#include "edi/telas/UTXTGeraNOTFIS.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "edi/UArquivoEDI.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogHost.h"

namespace {

// Turns typed text into capitals as it is entered and returns the same field, so the call can wrap
// its creation. The signal textEdited is not emitted by setText, so the handler does not trigger
// itself. For the same reason text set by code is not converted, and such callers use toUpper
// themselves.
QLineEdit* Maiusculas(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
        // Replacing the text sends the cursor to the end. Typing x between the letters of "AB"
        // leaves the cursor at 2, and putting it back there lets typing continue before the B.
        const int cursor = e->cursorPosition();
        e->setText(texto.toUpper());
        e->setCursorPosition(cursor);
    });
    return e;
}

}  // namespace

TFTXTGeraNOTFIS::TFTXTGeraNOTFIS(QWidget* parent)
    : korv::ui::DialogForm(parent), m_exportacao(std::make_unique<TExportacaoNotfisAWB>(*FDMDataBase->ADODatabase))
{
    // The two datasets are created here but not opened: their parameters are known only in
    // FormCreate, once the carrier has been asked.
    montaTela();
    AoClicar(SB_PesqClienteCobr1, this, [this] { SB_PesqClienteCobr1Click(); });
    AoClicar(btnAdd, this, [this] { btnAddClick(); });
    AoClicar(SpeedButton3, this, [this] { SpeedButton3Click(); });
    AoClicar(Btn_Enviar, this, [this] { Btn_EnviarClick(); });
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
}

// The carrier is asked when the screen first shows, so that whoever creates it (the menu, a
// test, the screen registry) sees the question on the screen it belongs to.
void TFTXTGeraNOTFIS::showEvent(QShowEvent* event)
{
    korv::ui::DialogForm::showEvent(event);
    if (!m_iniciada) {
        // Set before the call because FormCreate waits on a dialog, and a show event arriving
        // meanwhile must not ask the question again.
        m_iniciada = true;
        FormCreate();
    }
}

TFTXTGeraNOTFIS::~TFTXTGeraNOTFIS() = default;

void TFTXTGeraNOTFIS::montaTela()
{
    setObjectName(QStringLiteral("FTXTGeraNOTFIS"));
    setWindowTitle(QStringLiteral("NOTFIS - Conhecimento"));
    auto* principal = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    auto* linhaTransp = new QHBoxLayout;
    EdtTransp = Maiusculas(new QLineEdit(this));
    EdtTransp->setObjectName(QStringLiteral("EdtTransp"));
    EdtTransp->setMaxLength(3);
    SB_PesqClienteCobr1 = new QToolButton(this);
    SB_PesqClienteCobr1->setObjectName(QStringLiteral("SB_PesqClienteCobr1"));
    SB_PesqClienteCobr1->setText(QStringLiteral("..."));
    linhaTransp->addWidget(EdtTransp);
    linhaTransp->addWidget(SB_PesqClienteCobr1);
    linhaTransp->addStretch();
    campos->addRow(QStringLiteral("Transportadora"), linhaTransp);
    EdtAWB = Maiusculas(new QLineEdit(this));
    EdtAWB->setObjectName(QStringLiteral("EdtAWB"));
    EdtAWB->setMaxLength(20);
    campos->addRow(QStringLiteral("AWB"), EdtAWB);
    auto* linhaPeriodo = new QHBoxLayout;
    EdtIni = new QLineEdit(this);
    EdtIni->setObjectName(QStringLiteral("EdtIni"));
    EdtFim = new QLineEdit(this);
    EdtFim->setObjectName(QStringLiteral("EdtFim"));
    // These are plain text fields limited to the length of a full date. The text goes to Gera as
    // typed, and this form checks only that it is not blank.
    for (QLineEdit* e : {EdtIni, EdtFim}) {
        e->setMaxLength(10);
        e->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    }
    linhaPeriodo->addWidget(EdtIni);
    linhaPeriodo->addWidget(EdtFim);
    campos->addRow(QString::fromUtf8("Período"), linhaPeriodo);
    Btn_Enviar = new QPushButton(QStringLiteral("&Gerar"), this);
    Btn_Enviar->setObjectName(QStringLiteral("Btn_Enviar"));
    campos->addRow(QString(), Btn_Enviar);
    principal->addLayout(campos);

    // The inner join keeps only AWBs that have at least one row in awb_nds, and distinct folds the
    // repeats: an AWB with three such rows is listed once. The column aliases matter beyond the
    // grid headings, since btnAddClick reads the field by the name "AWB".
    QryRequisicao = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                          QStringLiteral(
                                              "select distinct w.sig_transportadora as \"Transp.\", w.awb as \"AWB\", "
                                              "to_char(w.data_awb, 'DD/MM/YYYY') as \"Data Awb\" "
                                              "from dbo.awb_nds a join dbo.awb w on w.awb = a.sig_awb "
                                              "and w.sig_transportadora = a.sig_transportadora "
                                              "where w.sig_transportadora = :cia and w.tp_awb = 'R' "
                                              "and w.data_awb > localtimestamp - interval '30 days' "
                                              "order by 3, 2"),
                                          this);
    QryRequisicao->setObjectName(QStringLiteral("QryRequisicao"));
    // A negative volume count is shown as blank. This pairs with btnAddClick, which passes -1 when
    // the user gives no number. The filter on selecao limits the grid to the rows of this window's
    // selection, and SpeedButton3Click reads the fields by these aliases.
    QryArquivo = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                       QStringLiteral("select distinct sig_transportadora as \"Transp.\", sig_awb as \"AWB\", "
                                                      "case when qt_volumes < 0 then null else qt_volumes end as \"Qt. Vol.\" "
                                                      "from tempdb.auxawb where selecao = :selecao order by 1, 2, 3"),
                                       this);
    QryArquivo->setObjectName(QStringLiteral("QryArquivo"));

    GroupBox2 = new QGroupBox(QString::fromUtf8("Requisições"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QVBoxLayout(GroupBox2);
    DBRequisicao = new korv::ui::DBGrid(GroupBox2);
    DBRequisicao->setObjectName(QStringLiteral("DBRequisicao"));
    DBRequisicao->setDataSource(new korv::ui::DataSource(QryRequisicao, this));
    // The grid serves only to point at a row; the buttons act on the dataset's current record.
    DBRequisicao->setReadOnly(true);
    DBRequisicao->setRowSelect(true);
    btnAdd = new QPushButton(QStringLiteral("Adicionar"), GroupBox2);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    g2->addWidget(DBRequisicao);
    g2->addWidget(btnAdd, 0, Qt::AlignRight);
    GroupBox3 = new QGroupBox(QStringLiteral("Arquivo"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto* g3 = new QVBoxLayout(GroupBox3);
    DBArquivo = new korv::ui::DBGrid(GroupBox3);
    DBArquivo->setObjectName(QStringLiteral("DBArquivo"));
    DBArquivo->setDataSource(new korv::ui::DataSource(QryArquivo, this));
    DBArquivo->setReadOnly(true);
    DBArquivo->setRowSelect(true);
    auto* botoes = new QHBoxLayout;
    SpeedButton3 = new QToolButton(GroupBox3);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("Remover"));
    BitBtn1 = new QPushButton(QStringLiteral("&Gerar"), GroupBox3);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    botoes->addWidget(SpeedButton3);
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    g3->addWidget(DBArquivo);
    g3->addLayout(botoes);
    auto* grupos = new QHBoxLayout;
    grupos->addWidget(GroupBox2);
    grupos->addWidget(GroupBox3);
    principal->addLayout(grupos, 1);
    // With auto-default off, Enter in one of the text fields does not start an export or add a
    // row.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{Btn_Enviar, btnAdd, BitBtn1})
        if (auto* p = qobject_cast<QPushButton*>(b))
            p->setAutoDefault(false);
    resize(720, 420);
}

// Second half of the set-up, run once from the first show event. It asks for the carrier, fills
// the field and the titles, and opens both datasets.
void TFTXTGeraNOTFIS::FormCreate()
{
    const std::optional<QString> resposta = korv::ui::DialogHost::inputText(
        this, QStringLiteral("Escolher transportadora"), QStringLiteral("Insira uma sigla de transportadora"));
    // A cancelled question and a blank answer end up the same, as an empty carrier.
    m_transportadora = resposta.value_or(QString()).trimmed().toUpper();
    EdtTransp->setText(m_transportadora);
    // The carrier is appended to the current title, giving for example "Requisições - ABC". A
    // second run would append it again, which is one more reason for the m_iniciada guard.
    GroupBox2->setTitle(GroupBox2->title() + QStringLiteral(" - ") + m_transportadora);
    // The values are given by position, and this one fills :cia. It has to be set before the query
    // opens.
    QryRequisicao->setParamValues({m_transportadora});
    QryRequisicao->open();
    ReabreArquivo();
    // Without a carrier there is nothing to list or select, so both groups disappear and only the
    // upper form remains usable.
    if (m_transportadora.isEmpty()) {
        GroupBox2->hide();
        GroupBox3->hide();
    }
}

// The rows are changed by m_exportacao and not through this dataset, so it has to be closed and
// opened again to show them. Call it after each change to the selection.
void TFTXTGeraNOTFIS::ReabreArquivo()
{
    QryArquivo->close();
    QryArquivo->setParamValues({m_exportacao->Selecao()});
    QryArquivo->open();
}

void TFTXTGeraNOTFIS::SB_PesqClienteCobr1Click()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    // An empty answer from the search leaves the carrier already typed untouched.
    if (!sigla.isEmpty())
        EdtTransp->setText(sigla.trimmed().toUpper());
}

// Adds the current row of the upper list to the selection, with an optional volume count. The
// question has three outcomes: cancelling adds nothing, a blank answer adds the AWB with -1, and a
// number adds it with that count.
void TFTXTGeraNOTFIS::btnAddClick()
{
    if (QryRequisicao->isEmpty())
        return;
    const std::optional<QString> resposta = korv::ui::DialogHost::inputText(
        this, QStringLiteral("Quantidade de Volumes"),
        QString::fromUtf8(
            "Se a quantidade de volumes embarcados é diferente da soma das quantidades de volumes das NDs, por favor informe agora."));
    if (!resposta)
        return;
    int volumes = -1;
    if (!resposta->trimmed().isEmpty()) {
        bool ok = false;
        volumes = resposta->trimmed().toInt(&ok);
        // "12a" fails the conversion and "-3" is refused as negative, so the user cannot type the
        // -1 that means no count. Zero is accepted as a real count.
        if (!ok || volumes < 0) {
            MensagemSistema(this, QString::fromUtf8("Quantidade de volumes inválida: ") + *resposta, MB_ICONWARNING);
            return;
        }
    }
    m_exportacao->Adiciona(m_transportadora, QryRequisicao->fieldByName(QStringLiteral("AWB")).asString(), volumes);
    ReabreArquivo();
}

void TFTXTGeraNOTFIS::SpeedButton3Click()
{
    if (QryArquivo->isEmpty())
        return;
    // The row is identified by carrier and AWB; the volume count shown beside them is not part of
    // the key.
    m_exportacao->Remove(QryArquivo->fieldByName(QStringLiteral("Transp.")).asString(),
                         QryArquivo->fieldByName(QStringLiteral("AWB")).asString());
    ReabreArquivo();
}

// The upper form needs a carrier and either an AWB or both ends of the period. A start date alone,
// with no AWB and no end date, is refused.
void TFTXTGeraNOTFIS::Btn_EnviarClick()
{
    if (EdtAWB->text().trimmed().isEmpty() && (EdtIni->text().trimmed().isEmpty() || EdtFim->text().trimmed().isEmpty())) {
        MensagemSistema(this, QString::fromUtf8("O campo do AWB ou os campos de período devem estar preenchidos!"));
        return;
    }
    if (EdtTransp->text().trimmed().isEmpty()) {
        MensagemSistema(this, QStringLiteral("O campo da Transportadora deve estar preenchido!"));
        return;
    }
    Exporta(false);
}

// Exports the selection without the checks of the upper form, since the carrier and the rows come
// from the selection itself. The grid is read again afterwards because the export may have changed
// those rows.
void TFTXTGeraNOTFIS::BitBtn1Click()
{
    Exporta(true);
    ReabreArquivo();
}

// Shared end of both routes: daSelecao picks the source of the carrier and is passed on so that
// Gera knows which route is meant. The AWB and period fields are handed over in either case.
void TFTXTGeraNOTFIS::Exporta(bool daSelecao)
{
    CursorEspera espera;
    QString caminho;
    try {
        // The selection was built under the carrier asked at the start, and EdtTransp may have
        // been edited since, so that route must not read the field.
        caminho = m_exportacao->Gera(EdtAWB->text(), daSelecao ? m_transportadora : EdtTransp->text(), EdtIni->text(),
                                     EdtFim->text(), GrupoEmpresaLogado, UsuarioLogadoCurto, daSelecao);
    } catch (const EArquivoExistente& e) {
        MensagemSistema(this, QString::fromUtf8("%1\nGere o arquivo novamente no próximo minuto.").arg(
                                  QString::fromStdString(e.what())),
                        MB_ICONWARNING);
        return;
    }
    // An empty path means that no record matched. Like the existing-file case above, it returns
    // before m_ultimoArquivo is assigned, which therefore keeps the last file really produced.
    if (caminho.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Nenhum registro encontrado!"), MB_ICONINFORMATION);
        return;
    }
    m_ultimoArquivo = caminho;
    // Only the folder is shown, with the platform's separators: on Windows "C:/edi/x.txt" appears
    // as "C:\edi".
    MensagemSistema(this, QString::fromUtf8("Arquivo(s) Gerado(s) com Sucesso no diretório ") +
                              QDir::toNativeSeparators(QFileInfo(caminho).path()) +
                              QStringLiteral(" com sucesso!!!\r") +
                              QString::fromUtf8("Caso tenha ocorrido algum erro, verifique na aba Log os Arquivos que não foram gerados."));
}
