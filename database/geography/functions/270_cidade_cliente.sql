-- The client's airport code for one end of a route: the destination when `aplica_destino`, else
-- the origin. The client's route exception for that end comes first (one naming the exact
-- cities before one widened by an inverse criterion), then the client's rule for the city. Null
-- when the client has neither (the city's own airport applies).
create function dbo.getsiglaaerea_cliente(cod_cidade_origem integer, cod_cidade_destino integer,
                                          cod_cnpj_cpf varchar(14), aplica_destino boolean)
returns varchar(3)
language plpgsql stable as $$
declare
  destino boolean := coalesce(aplica_destino, false);
  cidade integer := case when destino then cod_cidade_destino else cod_cidade_origem end;
  cliente varchar(14) := btrim(cod_cnpj_cpf);
  sigla varchar(3);
begin
  if cidade is null or cliente is null then
    return null;
  end if;
  select e.sig_siglaaerea into sigla
    from dbo.cidade_cliente_siglaaerea_excecao e
   where e.cod_cnpj_cpf = cliente
     and e.aplica_origem_destino = destino
     and case when e.criterio_inverso_origem then getsiglaaerea_cliente.cod_cidade_origem is distinct from e.cod_cidade_origem
              else getsiglaaerea_cliente.cod_cidade_origem = e.cod_cidade_origem end
     and case when e.criterio_inverso_destino then getsiglaaerea_cliente.cod_cidade_destino is distinct from e.cod_cidade_destino
              else getsiglaaerea_cliente.cod_cidade_destino = e.cod_cidade_destino end
   order by (not e.criterio_inverso_origem and not e.criterio_inverso_destino) desc,
            e.cod_cidade_origem, e.cod_cidade_destino
   limit 1;
  if sigla is null then
    select r.sig_siglaaerea into sigla
      from dbo.cidade_cliente_siglaaerea r
     where r.cod_cidade = cidade and r.cod_cnpj_cpf = cliente;
  end if;
  return sigla;
end $$;
