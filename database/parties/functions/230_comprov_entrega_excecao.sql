-- Record procedure of the delivery-receipt exception cities: adds ("I") or removes ("E") a city
-- of a client; a city is exempted once per client.
create function dbo.stored_iae_comprov_entrega_excecao(tipo varchar(1), cod_cnpj_cpf varchar(14),
                                                       cod_cidade integer)
returns void
language plpgsql as $$
declare
  cnpj varchar := btrim(coalesce(stored_iae_comprov_entrega_excecao.cod_cnpj_cpf, ''));
begin
  if tipo = 'E' then
    delete from dbo.comprov_entrega_excecao e
     where e.cod_cnpj_cpf = cnpj and e.cod_cidade = stored_iae_comprov_entrega_excecao.cod_cidade;
    if not found then
      raise exception 'Cidade não cadastrada como exceção deste cliente.';
    end if;
    return;
  elsif tipo <> 'I' then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  if cnpj = '' or coalesce(stored_iae_comprov_entrega_excecao.cod_cidade, 0) = 0 then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'Cliente % não cadastrado.', cnpj;
  end if;
  if not exists (select 1 from dbo.cidade d where d.codigo = stored_iae_comprov_entrega_excecao.cod_cidade) then
    raise exception 'Cidade não Localizada!';
  end if;
  if exists (select 1 from dbo.comprov_entrega_excecao e
              where e.cod_cnpj_cpf = cnpj and e.cod_cidade = stored_iae_comprov_entrega_excecao.cod_cidade) then
    raise exception 'Cidade já cadastrada como exceção deste cliente.';
  end if;
  insert into dbo.comprov_entrega_excecao (cod_cnpj_cpf, cod_cidade)
  values (cnpj, stored_iae_comprov_entrega_excecao.cod_cidade);
end $$;
