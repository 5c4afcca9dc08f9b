/*
 * A period dialog that runs TVinculoPreFaturaDHL and supplies its user interface. BitBtn2Click
 * fills the callbacks for notices, warnings, errors and questions, passes on the period, group and
 * invoice number, and keeps the outcome. When the run delivers dispatch notes, EntregaNds, itself
 * reached through one of those callbacks, loads them into a new TFRelNd_Nao_FaturadaCliente
 * window. Those windows are children of this dialog while it lives; m_telas tracks them so the
 * destructor can release them before Qt deletes the children.
 */
#include "edi/telas/UGeraFatDHL.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAplicacao.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UMensagem.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "platform/db/Connection.h"
#include "platform/ui/MaskEdit.h"

TFgeraFatDHL::TFgeraFatDHL(QWidget* parent) : TFperiodo(parent)
{
    setObjectName(QStringLiteral("FgeraFatDHL"));
    setWindowTitle(QStringLiteral("Gera Fatura DHL"));
    auto* principal = qobject_cast<QVBoxLayout*>(layout());
    auto* periodo = new QGroupBox(QString::fromUtf8("Período de Fechamento"), this);
    periodo->setObjectName(QStringLiteral("GroupBox1"));
    auto* datas = new QFormLayout(periodo);
    datas->addRow(QStringLiteral("Data inicial:"), mskeditDt_ini);
    datas->addRow(QStringLiteral("Data final:"), mskeditDt_fim);
    auto* fatura = new QWidget(this);
    auto* campos = new QFormLayout(fatura);
    JvIntegerEdit1 = new QLineEdit(fatura);
    JvIntegerEdit1->setObjectName(QStringLiteral("JvIntegerEdit1"));
    campos->addRow(QString::fromUtf8("Nº. Fatura:"), JvIntegerEdit1);
    edtGrupo = new QLineEdit(QStringLiteral("1"), fatura);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    campos->addRow(QStringLiteral("Grupo:"), edtGrupo);
    mskeditFatVenc = new korv::ui::MaskEdit(fatura);
    mskeditFatVenc->setObjectName(QStringLiteral("mskeditFatVenc"));
    mskeditFatVenc->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    mskeditFatVenc->setReadOnly(true);
    mskeditFatVenc->setEnabled(false);
    campos->addRow(QStringLiteral("Vencimento:"), mskeditFatVenc);
    rgBanco = new QGroupBox(QStringLiteral("Banco"), this);
    rgBanco->setObjectName(QStringLiteral("rgBanco"));
    rgBanco->setEnabled(false);
    auto* bancos = new QVBoxLayout(rgBanco);
    Bancos = new QButtonGroup(this);
    int indice = 0;
    for (const char* banco : {"BRADESCO - BVA", "BRADESCO - BOC"}) {
        auto* opcao = new QRadioButton(QLatin1String(banco), rgBanco);
        bancos->addWidget(opcao);
        // Ids start at 0 in list order, so button(0) below is the first bank.
        Bancos->addButton(opcao, indice++);
    }
    Bancos->button(0)->setChecked(true);
    lblFaturas = new QLabel(QString::fromUtf8("Nº Fatura(s) gerada(s):"), this);
    lblFaturas->setObjectName(QStringLiteral("lblFaturas"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(80);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // These three stay hidden until BitBtn2Click first needs them; the bar is hidden again after
    // each run.
    for (QWidget* oculto : {static_cast<QWidget*>(lblFaturas), static_cast<QWidget*>(Memo1),
                            static_cast<QWidget*>(ProgressBar1)})
        oculto->setVisible(false);
    if (principal) {
        // The period edits move into their box; the labels the base put beside them go.
        for (QLabel* rotulo : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (rotulo->buddy() == mskeditDt_ini || rotulo->buddy() == mskeditDt_fim)
                rotulo->hide();
        int posicao = 0;
        for (QWidget* parte : {static_cast<QWidget*>(periodo), fatura, static_cast<QWidget*>(rgBanco)})
            principal->insertWidget(posicao++, parte);
        // Each insert goes before the base form's last item, so label, memo and bar keep this
        // order and that item stays last.
        for (QWidget* parte : {static_cast<QWidget*>(lblFaturas), static_cast<QWidget*>(Memo1),
                               static_cast<QWidget*>(ProgressBar1)})
            principal->insertWidget(principal->count() - 1, parte);
    }
}

// The unbilled-ND screens opened here outlive this dialog.
TFgeraFatDHL::~TFgeraFatDHL()
{
    // Runs before QWidget's destructor deletes the children. setParent() hides a widget, hence the
    // show() after it.
    for (TFRelNd_Nao_FaturadaCliente* tela : TelasAbertas()) {
        tela->setParent(nullptr, Qt::Window);
        tela->show();
    }
}

QList<TFRelNd_Nao_FaturadaCliente*> TFgeraFatDHL::TelasAbertas() const
{
    // A QPointer turns null when its window is destroyed, so deleted windows drop out here while
    // their entries remain in m_telas.
    QList<TFRelNd_Nao_FaturadaCliente*> abertas;
    for (const QPointer<TFRelNd_Nao_FaturadaCliente>& tela : m_telas)
        if (tela)
            abertas << tela.data();
    return abertas;
}

void TFgeraFatDHL::BitBtn2Click()
{
    TVinculoPreFaturaDHL vinculo(*FDMDataBase->ADODatabase);
    vinculo.Tela.informacao = [this](const QString& texto) {
        MensagemSistema(this, texto, MB_OK | MB_ICONINFORMATION);
    };
    vinculo.Tela.aviso = [this](const QString& texto) {
        MensagemSistema(this, texto, MB_OK | MB_ICONWARNING);
    };
    vinculo.Tela.erro = [this](const QString& texto) { MensagemSistema(this, texto, MB_OK | MB_ICONERROR); };
    // Only an explicit yes counts as consent; any other answer returns false.
    vinculo.Tela.pergunta = [this](const QString& texto) {
        return MensagemSistema(this, texto, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    vinculo.Tela.entregaNds = [this](const QList<TNdsPreFaturaDHL>& nds) { EntregaNds(nds); };
    lblFaturas->setVisible(true);
    Memo1->setVisible(true);
    Memo1->clear();
    ProgressBar1->setVisible(true);
    // The callbacks open message boxes and pump events during the run, so the button is disabled
    // until the run is over.
    BitBtn2->setEnabled(false);
    // Catching here lets the lines after the block restore bar and button after a failure too.
    try {
        CursorEspera espera;
        m_desfecho =
            vinculo.Executa(ConverteData(mskeditDt_ini->value()), ConverteData(mskeditDt_fim->value()),
                            edtGrupo->text(), JvIntegerEdit1->text());
    } catch (const std::exception& erro) {
        // Set explicitly, or UltimoDesfecho would still report the previous run.
        m_desfecho = TDesfechoVinculoDHL::Recusado;
        TrataExcecao(this, erro);
    }
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(false);
    BitBtn2->setEnabled(true);
}

void TFgeraFatDHL::EntregaNds(const QList<TNdsPreFaturaDHL>& nds)
{
    // Counts notes, not pre-invoices: entries with 4 and 2 notes give 6, while a list whose
    // entries are all empty gives 0 and opens no window.
    int total = 0;
    for (const TNdsPreFaturaDHL& preFatura : nds)
        total += int(preFatura.nds.size());
    if (total == 0) {
        MensagemTitulo(this, QStringLiteral("Nenhuma ND informada!"), QStringLiteral("Korvelta"),
                       MB_ICONINFORMATION);
        return;
    }
    auto* tela = new TFRelNd_Nao_FaturadaCliente(this);
    // Qt::Window makes it a top-level window although it has a parent.
    tela->setWindowFlag(Qt::Window);
    m_telas << tela;
    // One step per pre-invoice, however many notes it holds: three pre-invoices move the bar 1, 2,
    // 3.
    ProgressBar1->setMaximum(int(nds.size()));
    int feitos = 0;
    for (const TNdsPreFaturaDHL& preFatura : nds) {
        // Notes go in one pre-invoice at a time, each batch passed along with its own pre-invoice
        // number.
        tela->Selecao().ImportaNds(1, preFatura.nds, QString::number(preFatura.preFatura));
        ProgressBar1->setValue(++feitos);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const QString pagador =
        FDMDataBase->ADODatabase
            ->queryValue(QStringLiteral("select dbo.getpagador(1, :nd, 'C')"), {nds.front().nds.front()})
            .toString();
    tela->show();
    tela->ApresentaNdsImportadas(pagador, 1);
}
