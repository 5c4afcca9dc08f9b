-- A note's sender and recipient join the addresses the party lookups list, when new.
create function dbo.registra_partes_nd()
returns trigger
language plpgsql as $$
begin
  if new.rem_nome is not null then
    insert into dbo.remetente_anterior_nd (rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco, rem_fone,
                                             rem_bairro, rem_cidade, rem_estado, rem_cep)
    values (new.rem_cod_cnpj_cpf, new.rem_nome, new.rem_siglaaerea, new.rem_endereco, new.rem_fone, new.rem_bairro,
            new.rem_cidade, new.rem_estado, new.rem_cep)
    on conflict do nothing;
  end if;
  if new.dest_nome is not null then
    insert into dbo.destinatario_anterior_nd (dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_endereco, dest_fone,
                                                dest_bairro, dest_cidade, dest_estado, dest_cep, dest_localizacao)
    values (new.dest_cod_cnpj_cpf, new.dest_nome, new.dest_siglaaerea, new.dest_endereco, new.dest_fone, new.dest_bairro,
            new.dest_cidade, new.dest_estado, new.dest_cep, new.dest_localizacao)
    on conflict do nothing;
  end if;
  return null;
end $$;
create trigger nota_despacho_partes after insert or update of rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, rem_endereco,
  rem_fone, rem_bairro, rem_cidade, rem_estado, rem_cep, dest_cod_cnpj_cpf, dest_nome, dest_siglaaerea, dest_endereco,
  dest_fone, dest_bairro, dest_cidade, dest_estado, dest_cep, dest_localizacao on dbo.nota_despacho
  for each row execute function dbo.registra_partes_nd();
