-- The record procedure of the operation expense kinds.

-- A kind needs its description.
create function dbo.valida_despesa_operacao(tipo varchar, linha dbo.despesa_operacao)
returns dbo.despesa_operacao
language plpgsql as $$
begin
  linha.des_descricao := btrim(linha.des_descricao);
  if tipo <> 'E' and coalesce(linha.des_descricao, '') = '' then
    raise exception 'Preenchimento obrigatorio dos campos em vermelho.';
  end if;
  return linha;
end;
$$;

select dbo.cria_stored_iae('dbo.despesa_operacao', 'retornacodigo', 'Despesa Operação');
