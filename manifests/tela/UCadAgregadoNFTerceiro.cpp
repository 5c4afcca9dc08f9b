/*
 * Lists the payments that carry one run number and lets the user store an invoice number on the
 * current one. The run number is read once, at construction, from the global RetornoPesquisa1, and
 * both the list and the final check filter by it. Moving through the grid copies the current row
 * into the boxes, saving sends the typed number to a stored procedure and reopens the list, and OK
 * asks the database whether a number is still missing. A flag set by OK is what lets reject()
 * through.
 */
#include "manifests/tela/UCadAgregadoNFTerceiro.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"

// RetornoPesquisa1 must hold the run number before the dialog is constructed, since nothing reads
// it later. The window hints ask for a title without a close button, in keeping with reject().
TFCadAgregadoNFTerceiro::TFCadAgregadoNFTerceiro(QWidget* parent)
    : korv::ui::DialogForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FCadAgregadoNFTerceiro"));
    setWindowTitle(QStringLiteral("NFs - Pagamento Motoristas"));
    // Text that is not a number becomes 0, and the list is then that of run 0.
    m_execucao = RetornoPesquisa1.trimmed().toInt();
    QryNF = new korv::db::Dataset(FDMDataBase->ADODatabase,
                                  QStringLiteral("select g.*, m.nome from dbo.pag_agregado_pagamento g "
                                                 "left join dbo.motorista m on m.cpf = g.cpf_motorista "
                                                 "where g.id_relatorio_email = :id order by g.cpf_motorista"),
                                  this);
    QryNF->setObjectName(QStringLiteral("QryNF"));
    GridNF = new korv::ui::DBGrid(this);
    GridNF->setObjectName(QStringLiteral("GridNF"));
    GridNF->setDataSource(new korv::ui::DataSource(QryNF, this));
    GridNF->setColumns({{"CPF_MOTORISTA", "CPF"},
                        {"ID_PAGAMENTO", "ID"},
                        {"NUMERO_NF", "NF"},
                        {"VL_TOTAL", "Vl. Total"},
                        {"DATA_PARA_PAGAMENTO", "Dt. Pagto."}});
    GridNF->setReadOnly(true);
    // The boxes are plain edits, not bound to the dataset, so each move of the cursor has to copy
    // the row into them.
    connect(QryNF, &korv::db::Dataset::scrolled, this, [this] { MostraSelecionado(); });

    const auto caixa = [this](const char* nome, bool leitura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(leitura);
        return e;
    };
    EdtCPF = caixa("EdtCPF", true);
    EdtVlTotal = caixa("EdtVlTotal", true);
    EdtMotorista = caixa("EdtMotorista", true);
    EdtNF = caixa("EdtNF", false);
    EdtNF->setMaxLength(20);
    Salvar = new QPushButton(QStringLiteral("Salvar"), this);
    Salvar->setObjectName(QStringLiteral("Salvar"));
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    AoClicar(Salvar, this, [this] { SalvarClick(); });
    AoClicar(OK, this, [this] { OKClick(); });

    auto* grupo = new QGroupBox(QStringLiteral("Motorista Selecionado"), this);
    auto* campos = new QGridLayout(grupo);
    const std::pair<const char*, QWidget*> linha[] = {
        {"CPF", EdtCPF}, {"Vl. Total", EdtVlTotal}, {"Motorista", EdtMotorista}, {"NF", EdtNF}, {"", Salvar}};
    int coluna = 0;
    for (const auto& [rotulo, controle] : linha) {
        campos->addWidget(new QLabel(QString::fromUtf8(rotulo), grupo), 0, coluna);
        campos->addWidget(controle, 1, coluna++);
    }
    campos->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GridNF, 1);
    layout->addWidget(grupo);
    layout->addWidget(OK, 0, Qt::AlignRight);
    resize(700, 420);
    // Opening comes last because it ends in MostraSelecionado, which writes to the four edits
    // created above.
    AbreLista();
}

// Closing first makes the query run again, so a number just stored appears in the grid.
void TFCadAgregadoNFTerceiro::AbreLista()
{
    QryNF->close();
    QryNF->setParamValues({m_execucao});
    QryNF->open();
    MostraSelecionado();
}

// Without a current row the four boxes are emptied. A number typed but not saved is replaced here
// by the stored one.
void TFCadAgregadoNFTerceiro::MostraSelecionado()
{
    const bool linha = QryNF->isActive() && !QryNF->isEmpty();
    EdtCPF->setText(linha ? CampoAtual(*QryNF, QStringLiteral("CPF_MOTORISTA")) : QString());
    EdtVlTotal->setText(linha ? QryNF->fieldByName(QStringLiteral("VL_TOTAL")).asCurrency().toText() : QString());
    EdtMotorista->setText(linha ? CampoAtual(*QryNF, QStringLiteral("NOME")) : QString());
    EdtNF->setText(linha ? CampoAtual(*QryNF, QStringLiteral("NUMERO_NF")) : QString());
}

// Stores the typed number on the current payment, identified by driver and payment together.
// Blanks around it are trimmed; an empty text is sent as it is, and OKClick counts an empty number
// as missing.
void TFCadAgregadoNFTerceiro::SalvarClick()
{
    if (!QryNF->isActive() || QryNF->isEmpty())
        return;
    korv::db::StoredProc nf(QryNF->connection(), QStringLiteral("STORED_PAGAMENTO_AGREGADO_ATUALIZA_NF"));
    nf.parameters().setValue(QStringLiteral("@CPF_MOTORISTA"), CampoAtual(*QryNF, QStringLiteral("CPF_MOTORISTA")));
    nf.parameters().setValue(QStringLiteral("@ID_PAGAMENTO"), QryNF->fieldByName(QStringLiteral("ID_PAGAMENTO")).value());
    nf.parameters().setValue(QStringLiteral("@NUMERO_NF"), EdtNF->text().trimmed());
    nf.execute();
    MensagemSistema(this, QStringLiteral("NF Salva com Sucesso!"), MB_ICONINFORMATION);
    AbreLista();
}

void TFCadAgregadoNFTerceiro::OKClick()
{
    // The count is made in the database, so a number typed but not saved still counts as missing.
    // Null and empty numbers are treated alike, and a run without payments gives 0 and closes.
    const bool falta =
        QryNF->connection()
            ->queryValue(QStringLiteral("select count(*) from dbo.pag_agregado_pagamento where id_relatorio_email = :id "
                                        "and coalesce(numero_nf, '') = ''"),
                         {m_execucao})
            .toInt() > 0;
    if (falta) {
        MensagemSistema(this, QStringLiteral("Preencha as NFs de todos os pagamentos!"), MB_ICONWARNING);
        return;
    }
    m_podeFechar = true;
    accept();
}

// Escape and the window's close do not leave the dialog: only OK with every number filled.
void TFCadAgregadoNFTerceiro::reject()
{
    // QDialog sends both Escape and a close request through reject(), so ignoring the call keeps
    // the dialog open.
    if (m_podeFechar)
        korv::ui::DialogForm::reject();
}
