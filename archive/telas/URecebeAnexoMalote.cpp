/*
 * Shows the attachments of one pouch item in a grid and marks each as received or not. The buttons
 * and the double click all go through marca, which passes the change on to MarcaAnexoRecebido and
 * then reloads the list with abre, so the grid shows stored values and not a local copy. The
 * origin, pouch and item given to the constructor identify the document for the whole life of the
 * dialog.
 */
#include "archive/telas/URecebeAnexoMalote.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "archive/UMaloteProtocolo.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

TFRecebeAnexoMalote::TFRecebeAnexoMalote(QWidget* owner, const QString& origem, int malote, int item)
    : korv::ui::DialogForm(owner), m_origem(origem), m_malote(malote), m_item(item)
{
    setObjectName(QStringLiteral("FRecebeAnexoMalote"));
    setWindowTitle(QStringLiteral("Recebimento de Anexos"));
    m_anexos = AnexosDoItem(*FDMDataBase->ADODatabase, origem, malote, item);
    m_anexos->setObjectName(QStringLiteral("QryAnexos"));
    // The data source gets a plain pointer; the dataset itself stays owned by m_anexos.
    m_fonte = new korv::ui::DataSource(m_anexos.get(), this);
    auto* layout = new QVBoxLayout(this);
    gridAnexos = CriaGradeLista(this, QStringLiteral("gridAnexos"), m_fonte,
                                {{.fieldName = "docto", .title = QString::fromUtf8("Descrição do Anexo"), .width = 320},
                                 {.fieldName = "doctooriginal", .title = "Docto Original", .width = 160},
                                 {.fieldName = "st_recebido", .title = "Recebido", .width = 80,
                                  .markTexts = {QStringLiteral("SIM"), QString::fromUtf8("NÃO")}}});
    layout->addWidget(gridAnexos, 1);
    auto* botoes = new QHBoxLayout;
    btnProtDocSel = new QPushButton(QStringLiteral("Recebido"), this);
    btnProtDocSel->setObjectName(QStringLiteral("btnProtDocSel"));
    btnProtMalSel = new QPushButton(QString::fromUtf8("Não Recebido"), this);
    btnProtMalSel->setObjectName(QStringLiteral("btnProtMalSel"));
    btnConcluir = new QPushButton(QStringLiteral("Concluir"), this);
    btnConcluir->setObjectName(QStringLiteral("btnConcluir"));
    for (QPushButton* botao : {btnProtDocSel, btnProtMalSel, btnConcluir})
        botoes->addWidget(botao);
    layout->addLayout(botoes);
    resize(640, 300);
    AoClicar(btnProtDocSel, this, [this] { btnProtDocSelClick(); });
    AoClicar(btnProtMalSel, this, [this] { btnProtMalSelClick(); });
    AoClicar(btnConcluir, this, [this] { btnConcluirClick(); });
    connect(gridAnexos, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { gridAnexosDblClick(); }); });
}

// Defined here because the header only forward-declares Dataset, and m_anexos needs the complete
// type to be deleted.
TFRecebeAnexoMalote::~TFRecebeAnexoMalote() = default;

// The caller owns the dialog and has to keep the pointer until the modal run is over.
std::unique_ptr<TFRecebeAnexoMalote> TFRecebeAnexoMalote::CriaRecebimentoAnexos(QWidget* owner, const QString& origem,
                                                                                int malote, int item)
{
    return std::make_unique<TFRecebeAnexoMalote>(owner, origem, malote, item);
}

void TFRecebeAnexoMalote::abre()
{
    // The row number is taken before closing, because reopening loses the position. Rows count
    // from 1: on row 3 of 5 the cursor returns to 3, but if only 2 rows come back it stays where
    // open leaves it.
    const int linha = m_anexos->recNo();
    m_anexos->close();
    m_anexos->open();
    if (linha > 0 && linha <= m_anexos->recordCount())
        m_anexos->setRecNo(linha);
}

void TFRecebeAnexoMalote::marca(bool recebido)
{
    // With no rows there is no current record to take the attachment number from.
    if (m_anexos->isEmpty())
        return;
    // m_item is the document's item in the pouch, while the "item" field of the current row is the
    // number of the attachment.
    MarcaAnexoRecebido(*FDMDataBase->ADODatabase, m_origem, m_malote, m_item,
                       m_anexos->fieldByName(QStringLiteral("item")).asInteger(), recebido);
    abre();
}

void TFRecebeAnexoMalote::btnProtDocSelClick()
{
    marca(true);
}

void TFRecebeAnexoMalote::btnProtMalSelClick()
{
    marca(false);
}

void TFRecebeAnexoMalote::gridAnexosDblClick()
{
    // Toggles from the value in the current row; the empty test comes first because that field is
    // read before marca makes its own check.
    if (!m_anexos->isEmpty())
        marca(!m_anexos->fieldByName(QStringLiteral("st_recebido")).asBoolean());
}

void TFRecebeAnexoMalote::btnConcluirClick()
{
    // Nothing is left to save: each mark was already handed over when it was made.
    accept();
}
