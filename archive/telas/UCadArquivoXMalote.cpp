/*
 * Builds a small panel in which the user picks a search type, a number and an origin, and the
 * button hands them to TArquivoMalote together with the box and bag currently open on the archive
 * screen. DefineFormArquivo has to run before the button is of use, because it supplies both that
 * screen and the TArquivoMalote. After archiving, the screen is told to open its bag's documents
 * again, so the list follows the change.
 */
#include "archive/telas/UCadArquivoXMalote.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "archive/UArquivoMalote.h"
#include "archive/telas/UCadArquivo.h"
#include "archive/telas/URecebeProtocoloDistribuicaoInterna.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

TFCadArquivoXMalote::TFCadArquivoXMalote(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FCadArquivoXMalote"));
    setWindowTitle(QStringLiteral("Arquivo X Malote"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* grupo = new QGroupBox(QStringLiteral("Importar itens de Malote de Documentos"), this);
    grupo->setObjectName(QStringLiteral("GB_Malote"));
    auto* grade = new QGridLayout(grupo);
    cbTp = new QComboBox(grupo);
    cbTp->setObjectName(QStringLiteral("cbTp"));
    // ExecutarBtnClick passes the index of this combo and not its text, so the order of
    // kTiposPesquisaArquivoMalote carries meaning.
    cbTp->addItems(kTiposPesquisaArquivoMalote);
    cbTp->setCurrentIndex(0);
    edtNr = new QLineEdit(grupo);
    edtNr->setObjectName(QStringLiteral("edtNr"));
    edtNr->setMaxLength(30);
    MaiusculasAoDigitar(edtNr);
    cbOrigem = new QComboBox(grupo);
    cbOrigem->setObjectName(QStringLiteral("cbOrigem"));
    korv::db::Dataset origens(FDMDataBase->ADODatabase, QStringLiteral("select sigla from dbo.getfiliais(null)"));
    for (origens.open(); !origens.eof(); origens.next())
        cbOrigem->addItem(origens.field(0).asString());
    ExecutarBtn = new QPushButton(QStringLiteral("&Arquivar"), grupo);
    ExecutarBtn->setObjectName(QStringLiteral("ExecutarBtn"));
    ExecutarBtn->setToolTip(QString::fromUtf8("Localiza Operação"));
    grade->addWidget(new QLabel(QStringLiteral("Tipo de Documento"), grupo), 0, 0);
    grade->addWidget(new QLabel(QString::fromUtf8("Número do Documento"), grupo), 0, 1);
    grade->addWidget(new QLabel(QStringLiteral("Origem"), grupo), 0, 2);
    grade->addWidget(cbTp, 1, 0);
    grade->addWidget(edtNr, 1, 1);
    grade->addWidget(cbOrigem, 1, 2);
    grade->addWidget(ExecutarBtn, 1, 3);
    layout->addWidget(grupo);
    AoClicar(ExecutarBtn, this, [this] { ExecutarBtnClick(); });
}

// Defined here, where TArquivoMalote is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TFCadArquivoXMalote::~TFCadArquivoXMalote() = default;

void TFCadArquivoXMalote::DefineFormArquivo(TFCadArquivo* arquivo)
{
    // The screen is kept as a plain pointer and not owned, so it must outlive the use of this
    // panel.
    m_arquivo = arquivo;
    m_malote = std::make_unique<TArquivoMalote>(*FDMDataBase->ADODatabase, arquivo->Arquivo());
    m_malote->AbreProtocolo = [this](const QString& lacre) {
        auto* protocolo = new TFRecebeProtocoloDistribuicaoInterna;
        protocolo->rbLacre->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand to bring the origin
        // combo in line with the seal option.
        protocolo->rbMaloteClick();
        protocolo->edtMalote->setText(lacre);
        MostraFormulario(protocolo, true);
    };
}

void TFCadArquivoXMalote::ExecutarBtnClick()
{
    // m_malote is created in the same call that sets m_arquivo, so this one test covers both
    // pointers.
    if (!m_arquivo)
        return;
    m_malote->Arquiva(cbTp->currentIndex(), edtNr->text(), cbOrigem->currentText(), m_arquivo->CaixaAtual(),
                      m_arquivo->SacoAtual(), UsuarioLogadoCurto);
    m_arquivo->AbreDocumentosDoSaco();
}
