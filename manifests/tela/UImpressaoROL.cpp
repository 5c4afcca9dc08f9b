/*
 * Shows the print options of a manifest, gathers them into one OpcoesImpressaoRol and passes that
 * to the print object. DefineRomaneio must supply the print object first, since until then the
 * print button has no effect. The result of the print decides whether the dialog closes or stays
 * open for another run with the same choices.
 */
#include "manifests/tela/UImpressaoROL.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "forms/UFuncoesTela.h"
#include "FuncaoGlobal/UFuncoes.h"

TFImpressaoROL::TFImpressaoROL(QWidget* owner)
    : korv::ui::DialogForm(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    montaTela();
}

void TFImpressaoROL::montaTela()
{
    setObjectName(QStringLiteral("FImpressaoROL"));
    setWindowTitle(QStringLiteral("Opções para impressão de ROL"));
    auto* layout = new QVBoxLayout(this);
    // Each call appends its box to the layout at once, so the order of the calls is the order on
    // screen.
    auto caixa = [this, layout](const char* nome, const char* legenda) {
        auto* box = new QCheckBox(QString::fromUtf8(legenda), this);
        box->setObjectName(QLatin1String(nome));
        layout->addWidget(box);
        return box;
    };
    ckSepararDocumentos = caixa("ckSepararDocumentos", "Imprimir tipos de documentos separados");
    rgOrdenacao = new QGroupBox(QStringLiteral("Ordenação"), this);
    rgOrdenacao->setObjectName(QStringLiteral("rgOrdenacao"));
    auto* ordens = new QVBoxLayout(rgOrdenacao);
    // Both radio buttons share rgOrdenacao as parent, which makes them exclude each other.
    rbOrdemLimite = new QRadioButton(QStringLiteral("Data/hora limite para realização e cliente "), rgOrdenacao);
    rbOrdemLimite->setObjectName(QStringLiteral("rbOrdemLimite"));
    rbOrdemDocumento = new QRadioButton(QStringLiteral("Tipo e número do documento"), rgOrdenacao);
    rbOrdemDocumento->setObjectName(QStringLiteral("rbOrdemDocumento"));
    rbOrdemLimite->setChecked(true);
    ordens->addWidget(rbOrdemLimite);
    ordens->addWidget(rbOrdemDocumento);
    layout->addWidget(rgOrdenacao);
    ckConf = caixa("ckConf", "Recebimento de Coleta / Devolução");
    ChkRelacao = caixa("ChkRelacao", "Relação de Cargas");
    ckMDFe = caixa("ckMDFe", "MDF-e");
    ckRoteiro = caixa("ckRoteiro", "Roteiro");
    BitBtn1 = new QPushButton(QStringLiteral("Imprimir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(BitBtn1);
    AoClicar(BitBtn1, this, [this] { BitBtn1Click(); });
}

void TFImpressaoROL::DefineRomaneio(TFCadRomaneio* romaneio, TImpressaoRomaneio* impressao)
{
    // Both pointers are kept without ownership, so the objects must outlive their use by this
    // dialog.
    m_romaneio = romaneio;
    m_impressao = impressao;
}

OpcoesImpressaoRol TFImpressaoROL::Opcoes() const
{
    OpcoesImpressaoRol opcoes;
    opcoes.separarDocumentos = ckSepararDocumentos->isChecked();
    // 0 orders by limit date and client, 1 by document type and number.
    opcoes.ordenacao = rbOrdemDocumento->isChecked() ? 1 : 0;
    opcoes.recebimento = ckConf->isChecked();
    opcoes.relacaoCargas = ChkRelacao->isChecked();
    opcoes.mdfe = ckMDFe->isChecked();
    opcoes.roteiro = ckRoteiro->isChecked();
    return opcoes;
}

void TFImpressaoROL::BitBtn1Click()
{
    if (!m_impressao)
        return;
    FimImpressaoRol fim = FimImpressaoRol::FicaAberto;
    {
        // The inner block ends the life of espera as soon as printing returns, before the window
        // is restored or closed.
        CursorEspera espera;
        fim = m_impressao->ImprimirOpcoes(Opcoes());
    }
    // If the dialog is minimised when the print returns, it is brought back so that the clerk sees
    // it again.
    if (isMinimized())
        showNormal();
    if (fim == FimImpressaoRol::Fecha)
        accept();
}
