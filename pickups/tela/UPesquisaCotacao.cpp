/*
 * Runs a modal search for one quotation and hands the choice back through the shared
 * RetornoPesquisa variables. The constructor clears them, BuscarClick fills the grid from the
 * typed number, and DBGrid1DblClick stores the current row's values and accepts the dialog.
 * Closing it without a double-click therefore leaves them cleared, which is how a caller can tell
 * that nothing was picked.
 */
#include "pickups/tela/UPesquisaCotacao.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

TFPesquisaCotacao::TFPesquisaCotacao(QWidget* parent) : korv::ui::DialogForm(parent)
{
    setObjectName(QStringLiteral("FPesquisaCotacao"));
    setWindowTitle(QStringLiteral("Pesquisa de Cotação"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Done on creation, before any search, so that values left by an earlier lookup cannot pass
    // for a choice made here.
    LimpaRetornoPesquisa(1, 2);
    Qry_Pesquisa = new korv::db::Dataset(FDMDataBase->ADODatabase, QStringLiteral("select * from dbo.stored_pesquisa_cotacao(:n)"), this);

    auto* raiz = new QVBoxLayout(this);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Nr.Cotação"), this));
    edtNr = new QLineEdit(this);
    edtNr->setObjectName(QStringLiteral("edtNr"));
    // The upper limit of nine digits stays below the largest 32-bit int, 2147483647, so the
    // conversion in BuscarClick cannot overflow on typed text.
    edtNr->setValidator(new QIntValidator(1, 999999999, edtNr));
    linha->addWidget(edtNr);
    Buscar = new QPushButton(QStringLiteral("Buscar"), this);
    Buscar->setObjectName(QStringLiteral("Buscar"));
    linha->addWidget(Buscar);
    linha->addStretch();
    raiz->addLayout(linha);
    DBGrid1 = CriaGradeLista(this, QStringLiteral("DBGrid1"), Qry_Pesquisa,
                             {{QStringLiteral("NOME_PAGADOR"), QStringLiteral("Nome Pagador")},
                              {QStringLiteral("DATA_HORA"), QStringLiteral("Dt.Cotação")},
                              {QStringLiteral("USUARIO"), QStringLiteral("Responsável")},
                              {QStringLiteral("TOTAL_FRETE"), QStringLiteral("Vl.Frete")},
                              {QStringLiteral("SIG_ORIGEM"), QStringLiteral("Origem")},
                              {QStringLiteral("SIG_DESTINO"), QStringLiteral("Destino")},
                              {QStringLiteral("NOME_REMETENTE"), QStringLiteral("Remetente")},
                              {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral("Destinatário")},
                              {QStringLiteral("PESO_TAXADO"), QStringLiteral("Peso Taxado")},
                              {QStringLiteral("QTDE_VOL"), QStringLiteral("Qt.Vols.")},
                              {QStringLiteral("VL_DECLARADO"), QStringLiteral("Vl.Declarado")},
                              {QStringLiteral("OBSERVACAO"), QStringLiteral("Comentários")},
                              {QStringLiteral("ACEITA"), QStringLiteral("Aceita")}});
    raiz->addWidget(DBGrid1);
    resize(900, 300);
    AoClicar(Buscar, this, [this] { BuscarClick(); });
    connect(DBGrid1, &korv::ui::DBGrid::doubleClicked, this, [this] { ExecutaAcao(this, [this] { DBGrid1DblClick(); }); });
    edtNr->setFocus();
}

void TFPesquisaCotacao::BuscarClick()
{
    bool numero = false;
    // The validator still lets the edit be empty; toInt then reports failure through numero and no
    // query is run.
    const int cotacao = edtNr->text().trimmed().toInt(&numero);
    if (!numero) {
        MensagemSistema(this, QStringLiteral("Informe o número da cotação!"), MB_ICONINFORMATION);
        return;
    }
    try {
        // A DbError raised while closing, binding or opening gets the same message as a missing
        // number; other exceptions go on to the caller.
        Qry_Pesquisa->close();
        Qry_Pesquisa->setParamValues({cotacao});
        Qry_Pesquisa->open();
    } catch (const korv::db::DbError&) {
        MensagemSistema(this, QStringLiteral("Informe o número da cotação!"), MB_ICONINFORMATION);
    }
}

void TFPesquisaCotacao::DBGrid1DblClick()
{
    if (!Qry_Pesquisa->isActive() || Qry_Pesquisa->isEmpty())
        return;
    // COD_CNPJ_CPF and COD_COTACAO are not grid columns, so the query result must carry them
    // besides the fields shown. Both are stored before accept(), since the caller reads them once
    // the dialog has ended.
    RetornoPesquisa1 = Qry_Pesquisa->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString();
    RetornoPesquisa2 = Qry_Pesquisa->fieldByName(QStringLiteral("COD_COTACAO")).asString();
    accept();
}
