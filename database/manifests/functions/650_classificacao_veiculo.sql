-- The record procedures of the vehicle classes and of the operation types a vehicle or driver
-- serves, generated from their tables.

create function dbo.valida_veiculo_classificacao(tipo varchar, linha dbo.veiculo_classificacao)
returns dbo.veiculo_classificacao
language plpgsql as $$
begin
  linha.sig_veiculo_classificacao := upper(btrim(linha.sig_veiculo_classificacao));
  if tipo = 'E' then
    return linha;
  end if;
  linha.ds_veiculo_classificacao := btrim(linha.ds_veiculo_classificacao);
  if coalesce(linha.sig_veiculo_classificacao, '') = '' or coalesce(linha.ds_veiculo_classificacao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  linha.veiculo_util := coalesce(nullif(linha.veiculo_util, ''), 'N');
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.veiculo_classificacao', 'ret_sig_veiculo_classificacao', 'Classificação de veículo');

create function dbo.valida_operacao(tipo varchar, linha dbo.operacao)
returns dbo.operacao
language plpgsql as $$
begin
  if tipo = 'E' then
    return linha;
  end if;
  linha.ds_operacao := upper(btrim(linha.ds_operacao));
  if linha.id_operacao is null or coalesce(linha.ds_operacao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  return linha;
end;
$$;
select dbo.cria_stored_iae('dbo.operacao', 'retornaid', 'Tipo de Operação');
