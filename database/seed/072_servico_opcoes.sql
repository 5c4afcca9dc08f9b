-- The rights of the service option screens of the services hub (screens that are no item of the
-- menu); the administrator may use them.
insert into dbo.modulomenunivel4 (desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4)
values ('OPERACIONAL', 'Tarifa', 'Serviços', 'Cadastro de Serviço x Localização'),
       ('OPERACIONAL', 'Tarifa', 'Serviços', 'Cadastro de Serviço x Cubagem'),
       ('OPERACIONAL', 'Tarifa', 'Serviços', 'Cadastro de Serviços X Cidade')
on conflict do nothing;
insert into dbo.acessonivel4btn (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4,
                                 desc_btn, enabled_btn)
select 1, 'ADMIN', 'OPERACIONAL', 'Tarifa', 'Serviços', n, b, 'S'
  from unnest(array['Cadastro de Serviço x Localização', 'Cadastro de Serviço x Cubagem',
                    'Cadastro de Serviços X Cidade']) n,
       unnest(array['Incluir', 'Alterar', 'Excluir']) b
on conflict do nothing;
