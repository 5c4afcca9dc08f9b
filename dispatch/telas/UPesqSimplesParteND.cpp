#include "dispatch/telas/UPesqSimplesParteND.h"

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UFuncoes.h"
#include "FuncaoGlobal/UGlobais.h"

TFPesqSimplesParteND::TFPesqSimplesParteND(QWidget* parent, const ConfigPesquisaSimples& config,
                                           QStringList colunasRetorno)
    : TFPesqSimples(parent, config), m_colunasRetorno(std::move(colunasRetorno))
{
}

void TFPesqSimplesParteND::FormShow()
{
    CarregaImagensFormulario(this);
    MantemNoTopo(this);
}

// Without a listed row every register comes back empty, which the caller reads as nothing chosen.
void TFPesqSimplesParteND::PreencheRetornos(bool /*duploClique*/)
{
    for (int n = 1; n <= m_colunasRetorno.size(); ++n)
        RetornoPesquisa(n) = valorAtual(m_colunasRetorno.at(n - 1));
}

void TFPesqSimplesParteND::btnFecharClick()
{
    LimpaRetornoPesquisa(1, int(m_colunasRetorno.size()));
    Encerra(QDialog::Rejected);
}
