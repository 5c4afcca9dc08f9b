-- Record procedure of the bank outposts (P.A.B.): inserts ("I"), changes ("A") or deletes ("E")
-- an outpost and gives back its key. An outpost's CNPJ carries each BDU unit once.
create function dbo.stored_iae_cliente_pab(
  tipo varchar(1), cod_cnpj_cpf varchar(14), id_seq integer, un_bdu varchar(15), cd_site varchar(15),
  endereco_log varchar(10), endereco varchar(40), endereco_nr varchar(6), endereco_compl varchar(20),
  bairro varchar(20), cod_cidade integer, cep varchar(8), fone1 varchar(20), contato1 varchar(25),
  email varchar(50), cod_cnpj_cpf_matriz varchar(14), inout ret_id_seq integer)
language plpgsql as $$
declare
  cnpj varchar := upper(btrim(coalesce(stored_iae_cliente_pab.cod_cnpj_cpf, '')));
  matriz varchar := nullif(upper(btrim(coalesce(stored_iae_cliente_pab.cod_cnpj_cpf_matriz, ''))), '');
  bdu varchar := nullif(btrim(coalesce(stored_iae_cliente_pab.un_bdu, '')), '');
  usuario varchar := left(dbo.getusuariosessao(), 10);
begin
  if tipo = 'E' then
    delete from dbo.cliente_pab p where p.id_seq = stored_iae_cliente_pab.id_seq;
    if not found then
      raise exception 'P.A.B. não cadastrado.';
    end if;
    ret_id_seq := stored_iae_cliente_pab.id_seq;
    return;
  end if;
  if cnpj = '' then
    raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
  end if;
  if not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = cnpj) then
    raise exception 'Cliente % não cadastrado.', cnpj;
  end if;
  if matriz is not null and not exists (select 1 from dbo.cliente c where c.codigo_cnpj_cpf = matriz) then
    raise exception 'Cliente Matriz % não cadastrado.', matriz;
  end if;
  if bdu is not null and exists (
       select 1 from dbo.cliente_pab p
        where p.cod_cnpj_cpf = cnpj and p.un_bdu = bdu
          and (tipo = 'I' or p.id_seq <> stored_iae_cliente_pab.id_seq)) then
    raise exception 'P.A.B. já Cadastrado!';
  end if;
  if tipo = 'I' then
    insert into dbo.cliente_pab (cod_cnpj_cpf_matriz, cod_cnpj_cpf, un_bdu, cd_site, endereco_log, endereco,
                                 endereco_nr, endereco_compl, bairro, cod_cidade, cep, fone1, contato1, email,
                                 usua_inclusao, dt_inclusao)
    values (matriz, cnpj, bdu, upper(cd_site), upper(endereco_log), upper(endereco), upper(endereco_nr),
            upper(endereco_compl), upper(bairro), cod_cidade, cep, fone1, upper(contato1), lower(email),
            usuario, localtimestamp)
    returning cliente_pab.id_seq into ret_id_seq;
  elsif tipo = 'A' then
    update dbo.cliente_pab p
       set cod_cnpj_cpf_matriz = matriz, cod_cnpj_cpf = cnpj, un_bdu = bdu,
           cd_site = upper(stored_iae_cliente_pab.cd_site),
           endereco_log = upper(stored_iae_cliente_pab.endereco_log),
           endereco = upper(stored_iae_cliente_pab.endereco),
           endereco_nr = upper(stored_iae_cliente_pab.endereco_nr),
           endereco_compl = upper(stored_iae_cliente_pab.endereco_compl),
           bairro = upper(stored_iae_cliente_pab.bairro),
           cod_cidade = stored_iae_cliente_pab.cod_cidade, cep = stored_iae_cliente_pab.cep,
           fone1 = stored_iae_cliente_pab.fone1, contato1 = upper(stored_iae_cliente_pab.contato1),
           email = lower(stored_iae_cliente_pab.email),
           usua_alteracao = usuario, data_alteracao = localtimestamp
     where p.id_seq = stored_iae_cliente_pab.id_seq;
    if not found then
      raise exception 'P.A.B. não cadastrado.';
    end if;
    ret_id_seq := stored_iae_cliente_pab.id_seq;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;
