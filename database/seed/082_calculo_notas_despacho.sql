-- The demo notes priced as a clerk prices a saved note: Calcular with the note's service, the
-- vehicle class asked for when its surcharge set charges per class (the first one offered), then
-- Gravar; run on the server by its re-pricing of a stored note, with the same steps and pricing
-- functions. A note left without freight could not be price-checked, invoiced or filed.
do $$
declare
  nota record;
  classe varchar;
begin
  for nota in select n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n order by 1, 2 loop
    perform dbo.stored_servico_calcula_nd_ext(nota.cod_grupoempresa, nota.numero_nd);
    select c.sig_veiculo_classificacao into classe
      from dbo.nota_despacho n
     cross join lateral dbo.getveiculoclassificacaogeneralidade(n.sig_grupogeneralidade, n.mod_generalidade,
                                                                 n.data_emissao) c
     where n.cod_grupoempresa = nota.cod_grupoempresa and n.numero_nd = nota.numero_nd
       and dbo.exigeveiculoclassificacao(n.sig_grupogeneralidade, n.mod_generalidade, n.data_emissao)
     limit 1;
    if classe is not null then
      perform dbo.stored_iae_nota_despacho_veiculo_classificacao('I', nota.cod_grupoempresa, nota.numero_nd, classe,
                                                                 1, null);
      perform dbo.stored_servico_calcula_nd_ext(nota.cod_grupoempresa, nota.numero_nd);
    end if;
  end loop;
  if exists (select 1 from dbo.nota_despacho n where coalesce(n.valor_tot_frete_nd, 0) <= 0) then
    raise exception 'A demo dispatch note was left without freight.';
  end if;
end $$;
