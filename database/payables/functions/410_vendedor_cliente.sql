-- The clients of a seller with the seller's commission on each (a client has at most one seller).

create view dbo.view_vendedorxcliente as
  select vc.cod_vendedor, vc.cod_cnpj_cpf, c.nome, vc.perc_comissao
    from dbo.vendedor_cliente vc join dbo.cliente c on c.codigo_cnpj_cpf = vc.cod_cnpj_cpf;

-- The seller a client is linked to: its name cut to 40, the seller and "SIM" when linked.
create function dbo.stored_fk_vendedorxcliente(cliente varchar(14), inout retornacliente varchar(40),
                                              inout retornavendedor integer, inout retorna varchar(3))
language sql stable as $$
  select coalesce((select left(c.nome, 40) from dbo.cliente c where c.codigo_cnpj_cpf = btrim($1)), ''),
         vc.cod_vendedor, case when vc.cod_vendedor is null then 'NÃO' else 'SIM' end
    from (select 1) um left join dbo.vendedor_cliente vc on vc.cod_cnpj_cpf = btrim($1)
$$;

-- Links ("I"), changes the percentage of ("A") or unlinks ("E") a client of a seller. A client
-- linked to a seller already is refused naming that seller, also when another clerk linked it
-- in the meantime.
create function dbo.stored_iae_vendedorxcliente(tipo varchar(1), cod_vendedor integer, cod_cnpj_cpf varchar(14),
                                               perc_comissao numeric(10,4), inout retornacod integer,
                                               inout retornacliente varchar(14))
language plpgsql as $$
declare
  cnpj varchar(14) := btrim($3);
  outro record;
begin
  retornacod := $2;
  retornacliente := cnpj;
  if tipo = 'I' then
    if not exists (select 1 from dbo.vendedor v where v.codigo = $2) then
      raise exception 'Vendedor não Existe.';
    elsif not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
      raise exception 'Cliente não Existe.';
    end if;
    begin
      insert into dbo.vendedor_cliente values ($2, cnpj, $4);
    exception when unique_violation then
      select * into outro from dbo.stored_fk_vendedorxcliente(cnpj, null, null, null);
      raise exception '%', format(E'O Cliente de CNPJ_CPF Nº.: %s\nNome:%s\nEsta Relacionado com o Vendedor Nº.: %s',
                                  cnpj, outro.retornacliente, outro.retornavendedor);
    end;
  elsif tipo = 'A' then
    update dbo.vendedor_cliente vc set perc_comissao = $4 where vc.cod_vendedor = $2 and vc.cod_cnpj_cpf = cnpj;
    if not found then
      raise exception 'Vendedor X Cliente não cadastrado(a).';
    end if;
  elsif tipo = 'E' then
    delete from dbo.vendedor_cliente vc where vc.cod_vendedor = $2 and vc.cod_cnpj_cpf = cnpj;
    if not found then
      raise exception 'Vendedor X Cliente não cadastrado(a).';
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;
