/*
 * Runs the pre-invoice calculation for one carrier and period, then requests the resulting sheet.
 * The form holds just the inputs and the feedback; the work is done by m_planilha, which reports
 * back through callbacks installed in its Tela by the constructor. CalcularClick validates the
 * inputs, disables its button, calls Calcula, then GeraPlanilhaPreFatura, and closes the form. The
 * sheet is requested after the calculation, for the same fields and user session.
 */
#include "payables/tela/UPlanilhaPreFaturaCIA.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "airwaybills/tela/UCadAWB.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "FuncaoGlobal/UDMDatabase.h"

namespace {

const QString kMascaraData = QStringLiteral("!99/99/9999;1;_");

// Window messages between the steps, so that the label and the bar are painted.
void processaMensagens()
{
    // This also delivers clicks and keys, so handlers can run in the middle of a calculation.
    // Without the disabled button in CalcularClick, a second click could start another run inside
    // the first.
    QCoreApplication::processEvents();
}

}  // namespace

// The calculation object takes the database connection and the user as the form is built, so
// FDMDataBase has to exist by then.
TFPlanilhaPreFaturaCIA::TFPlanilhaPreFaturaCIA(QWidget* parent)
    : korv::ui::Form(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_planilha(std::make_unique<TPlanilhaPreFaturaCia>(FDMDataBase->ADODatabase, UsuarioLogadoCurto))
{
    setObjectName(QStringLiteral("FPlanilhaPreFaturaCIA"));
    setWindowTitle(QStringLiteral("Gerar Planilha de Pré-fatura das Companhias"));
    auto* layout = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Informe a transportadora e o período"), this);
    auto* grade = new QGridLayout(grupo);
    EdtTransp = new QLineEdit(grupo);
    EdtTransp->setObjectName(QStringLiteral("EdtTransp"));
    EdtTransp->setMaxLength(3);
    EdtTransp->setMaximumWidth(60);
    connect(EdtTransp, &QLineEdit::textEdited, EdtTransp, [this](const QString& texto) {
        // Typing "g3" turns into "G3". setText does not emit textEdited, so the handler does not
        // call itself, but it moves the cursor to the end; the comparison avoids that when the
        // text is already in capitals.
        if (texto != texto.toUpper())
            EdtTransp->setText(texto.toUpper());
    });
    SB_PesqTransp = new QToolButton(grupo);
    SB_PesqTransp->setObjectName(QStringLiteral("SB_PesqTransp"));
    SB_PesqTransp->setText(QStringLiteral("..."));
    EdtNomeTransp = new QLineEdit(grupo);
    EdtNomeTransp->setObjectName(QStringLiteral("EdtNomeTransp"));
    EdtNomeTransp->setReadOnly(true);
    MaskDataInicial = new korv::ui::MaskEdit(kMascaraData, grupo);
    MaskDataInicial->setObjectName(QStringLiteral("MaskDataInicial"));
    MaskDataFinal = new korv::ui::MaskEdit(kMascaraData, grupo);
    MaskDataFinal->setObjectName(QStringLiteral("MaskDataFinal"));
    grade->addWidget(new QLabel(QStringLiteral("Transp."), grupo), 0, 0);
    grade->addWidget(EdtTransp, 0, 1);
    grade->addWidget(SB_PesqTransp, 0, 2);
    grade->addWidget(EdtNomeTransp, 0, 3, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data Inicial"), grupo), 1, 0);
    grade->addWidget(MaskDataInicial, 1, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Data Final"), grupo), 1, 3);
    grade->addWidget(MaskDataFinal, 1, 4);
    layout->addWidget(grupo);
    LblMensagem = new QLabel(this);
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    layout->addWidget(LblMensagem);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    BtnCalcular = new QPushButton(QStringLiteral("Calcular"), this);
    BtnCalcular->setObjectName(QStringLiteral("BtnCalcular"));
    layout->addWidget(BtnCalcular);

    // Has to be a reference: callbacks set on a copy would not reach m_planilha. They capture the
    // form, which owns m_planilha and so outlives them.
    TelaPreFaturaCia& tela = m_planilha->Tela;
    tela.mensagem = [this](const QString& texto) { mostraMensagem(texto); };
    tela.progresso = [this](int posicao, int maximo) {
        // The maximum goes first because QProgressBar ignores a value outside its range: with the
        // default maximum of 100, position 150 of 200 would be dropped. A maximum of 0 turns the
        // bar into a busy indicator.
        ProgressBar->setMaximum(maximo);
        ProgressBar->setValue(posicao);
    };
    tela.escolheServico = [this](korv::db::Dataset& servicos, const QString& atual) {
        return EscolheServicoAWB(this, servicos, atual);
    };
    tela.aviso = [this](const QString& texto, int icone) { MensagemSistema(this, texto, icone); };

    AoSair(EdtTransp, this, [this] { EdtTranspExit(); });
    AoClicar(SB_PesqTransp, this, [this] { SB_PesqTranspClick(); });
    AoClicar(BtnCalcular, this, [this] { CalcularClick(); });
}

TFPlanilhaPreFaturaCIA::~TFPlanilhaPreFaturaCIA() = default;

void TFPlanilhaPreFaturaCIA::mostraMensagem(const QString& texto)
{
    LblMensagem->setText(texto);
    processaMensagens();
}

void TFPlanilhaPreFaturaCIA::EdtTranspExit()
{
    // Emptied before the query, so that if it throws, the name of the previous carrier does not
    // remain beside the new code.
    EdtNomeTransp->clear();
    EdtNomeTransp->setText(m_planilha->NomeTransportadora(EdtTransp->text()));
}

void TFPlanilhaPreFaturaCIA::SB_PesqTranspClick()
{
    // Cleared beforehand so that values left by an earlier lookup cannot pass for a choice; when
    // the slot is still blank afterwards, the typed carrier and its name are kept.
    LimpaRetornoPesquisa(1, 3);
    AbrePesquisa(QStringLiteral("TFPesqSimplesTransportadora"));
    if (RetornoPesquisa1.trimmed().isEmpty())
        return;
    EdtTransp->setText(RetornoPesquisa1.trimmed());
    EdtNomeTransp->setText(RetornoPesquisa2.trimmed());
}

void TFPlanilhaPreFaturaCIA::CalcularClick()
{
    // Capitals are applied again because the textEdited handler covers typing alone, not text set
    // by code.
    const QString transportadora = EdtTransp->text().trimmed().toUpper();
    if (transportadora.isEmpty()) {
        MensagemSistema(this, QStringLiteral("Informe a Transportadora!"), MB_ICONINFORMATION);
        EdtTransp->setFocus();
        return;
    }
    const QString inicio = MaskDataInicial->text();
    const QString fim = MaskDataFinal->text();
    // An empty answer means the period is accepted; otherwise it is the message to show.
    if (const QString recusa = ConferePeriodoPreFatura(inicio, fim); !recusa.isEmpty()) {
        // The field to focus is picked from the wording: a message containing "Final", with that
        // capital, leads to MaskDataFinal and the rest to MaskDataInicial. Rewording the messages
        // of ConferePeriodoPreFatura can therefore move the focus.
        MensagemSistema(this, recusa, MB_ICONINFORMATION);
        (recusa.contains(QStringLiteral("Final")) ? MaskDataFinal : MaskDataInicial)->setFocus();
        return;
    }
    // Whatever happens, the button is usable again at the end.
    struct Reabilita {
        QPushButton* botao;
        // Runs as the handler is left, after close() as well as when Calcula throws, so the button
        // has to outlive the call.
        ~Reabilita() { botao->setEnabled(true); }
    } reabilita{BtnCalcular};
    BtnCalcular->setEnabled(false);
    ProgressBar->setValue(0);
    mostraMensagem(QStringLiteral("Iniciando..."));
    m_planilha->Calcula(transportadora, inicio, fim, SessaoWebUsuario());
    mostraMensagem(QStringLiteral("Gerando relatório..."));
    GeraPlanilhaPreFatura();
    mostraMensagem(QStringLiteral("Processamento concluído."));
    ProgressBar->setValue(0);
    close();
}

bool TFPlanilhaPreFaturaCIA::GeraPlanilhaPreFatura()
{
    const QString sessao = SessaoWebUsuario();
    // Lives until the return expression has been evaluated, so it spans the whole request.
    CursorEspera espera;
    return PedidoRelatorioSessao(sessao,
                                 LinhasPlanilhaPreFatura(EdtTransp->text().trimmed().toUpper(), MaskDataInicial->text(),
                                                         MaskDataFinal->text(), sessao),
                                 ArquivoRelatorioGeral(QStringLiteral("relGeral"), QStringLiteral("zip")));
}
