-- An invoice's classification written in one call: the old one removed, the new one (with a
-- cost centre) written and the save audited together, so a refused classification leaves the
-- stored one as it was.
create function dbo.grava_classificacao_fatura(grupo integer, numero integer, status varchar, id_cc_fat integer,
                                               operacao integer, servico integer, localidade integer,
                                               periodo integer, ordem integer)
returns void
language plpgsql as $$
begin
  perform dbo.stored_iae_fatura_centro_de_custo_operacao('X', grupo, numero, null);
  perform dbo.stored_iae_fatura_centro_de_custo_operacao_servico('X', grupo, numero, null, null, null, null);
  if id_cc_fat is not null then
    perform dbo.stored_iae_fatura_centro_de_custo_operacao('I', grupo, numero, operacao);
    perform dbo.stored_iae_fatura_centro_de_custo_operacao_servico('I', grupo, numero, operacao, servico, localidade, periodo);
  end if;
  if coalesce(status, '') <> 'C' then
    perform dbo.stored_faturamento_cc_oc_auditoria(grupo, numero, operacao, servico, localidade, periodo, ordem,
                                                   coalesce(id_cc_fat, 0), null);
  end if;
end $$;
