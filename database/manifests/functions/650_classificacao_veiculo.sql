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

-- Records an operation type ("I", "A", "E"). A new type's code is taken here, the highest plus one
-- (0 for the first), with the table locked against other inserts until the save ends: two clerks
-- including at once get consecutive codes; the screen's proposal is only shown.
create function dbo.stored_iae_operacaoveiculo(tipo varchar(1), inout id_operacao integer, ds_operacao varchar(30))
language plpgsql as $$
declare
  descricao varchar(50) := upper(btrim(stored_iae_operacaoveiculo.ds_operacao));
begin
  perform dbo.exige_usuario();
  if tipo in ('I', 'A') and coalesce(descricao, '') = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if tipo = 'I' then
    lock table dbo.operacao in share row exclusive mode;
    select coalesce(max(o.id_operacao) + 1, 0) into id_operacao from dbo.operacao o;
    insert into dbo.operacao (id_operacao, ds_operacao) values (stored_iae_operacaoveiculo.id_operacao, descricao);
  elsif tipo = 'A' then
    update dbo.operacao o set ds_operacao = descricao where o.id_operacao = stored_iae_operacaoveiculo.id_operacao;
    if not found then
      raise exception 'Tipo de Operação não cadastrado(a).';
    end if;
  elsif tipo = 'E' then
    delete from dbo.operacao o where o.id_operacao = stored_iae_operacaoveiculo.id_operacao;
    if not found then
      raise exception 'Tipo de Operação não cadastrado(a).';
    end if;
  else
    raise exception 'Operação inválida: %.', tipo;
  end if;
end $$;
