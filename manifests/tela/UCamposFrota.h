#pragma once

// What the fleet registers share: field kinds (a check box of an 'S'/'N' field, a time
// "hh:mm"), the lists of the financial catalog a driver and a vehicle are filed under, and the
// two lookups of a contracted driver's pay table and a tracking supplier with the description
// shown beside the chosen id.

#include <QString>

#include "forms/UCamposTela.h"

class QLineEdit;
class QTabWidget;
class QWidget;
class TFCadModel;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBLookupCombo;
}

inline CampoTela marcaSN(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Marca, .marcado = "S", .desmarcado = "N"};
}

inline CampoTela hora(const char* campo, const char* rotulo)
{
    return {.campo = campo, .rotulo = rotulo, .tipo = TipoCampo::Misto, .largura = 6};
}

// The lists a fleet record is filed under, each a combo that shows the name and keeps the code.
enum class ListaFrota { Servico, Departamento, Filial, Empresa, Categoria };

// A combo of that list bound to `campo` of the screen's record, named `nome`. The list is read
// when the screen is created.
korv::ui::DBLookupCombo* CriaListaFrota(TFCadModel* tela, ListaFrota lista, const QString& campo, const QString& nome);

// A looked-up id with its description beside it: a read-only description edit that follows the
// record and a lookup button that writes the chosen id (null when cancelled) while the record is
// edited.
enum class PesquisaFrota { Remuneracao, FornecedorRastreio };
struct IdDescrito {
    QWidget* painel;
    QLineEdit* descricao;
};
IdDescrito CriaIdDescrito(TFCadModel* tela, PesquisaFrota pesquisa, const QString& campo, const QString& sufixo);

// The tabs after the first belong to a saved record: they are closed while none is shown or one is
// typed (the first tab is shown again), and the tab bar is locked while a list row is edited.
// Answers whether a saved record is shown.
bool AtualizaAbasFrota(TFCadModel& tela, QTabWidget& abas, const QString& chave, bool listaEmEdicao);

// Opens `lista` (its one parameter the key) on the saved record shown; closes it otherwise.
void AbreListaDoRegistro(korv::db::Dataset& lista, TFCadModel& tela, const QString& chave);
