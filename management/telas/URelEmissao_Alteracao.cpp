/*
 * Takes a period, stores the selection in the database under a web session, and opens the report
 * page with that same session in its address. ImprimirClick ties the steps together, and Endereco
 * only builds the text.
 */
#include "management/telas/URelEmissao_Alteracao.h"

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UWeb.h"
#include "platform/ui/Look.h"

TFRelEmissao_Alteracao::TFRelEmissao_Alteracao(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelEmissao_Alteracao"), QStringLiteral("Alteração de Nds por Cliente"))
{
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    criaPeriodo();
    DataInicio->setDate(QDate::currentDate());
    criaBotoes();
}

QString TFRelEmissao_Alteracao::Endereco(const QDate& inicio, const QDate& fim, const QString& sessao)
{
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The dates go day first, as in data1=05/01/2024. The session is encoded so that its
    // characters cannot break the query string.
    return UrlRelatorios + QStringLiteral("cgiisapi/zoveveva.dll/") + QStringLiteral("zoveveva?rpt=Emissao_Alteracao&data1=") +
           inicio.toString(formato) + QStringLiteral("&data2=") + fim.toString(formato) + QStringLiteral("&filetype=RPT") +
           QStringLiteral("&session=") + CodificaUrl(sessao);
}

void TFRelEmissao_Alteracao::ImprimirClick()
{
    korv::ui::BusyCursor ampulheta;
    const QString sessao = SessaoWebUsuario();
    if (sessao.isEmpty()) {
        MensagemSistema(this, QStringLiteral("A sessão web não pôde ser aberta."), MB_OK | MB_ICONERROR);
        return;
    }
    // The selection has to be stored before the page opens, and under the same session, because
    // the page's address is what leads back to it.
    ConsultaValor(QStringLiteral("select dbo.stored_guarda_selecao_alteracao_nd(:s, :i, :f)"),
                  {sessao, DataInicio->date(), DataFim->date()});
    AbrePaginaWeb(windowTitle(), Endereco(DataInicio->date(), DataFim->date(), sessao));
}
